// The program's classes and entry point, for tests compiled apart from main.cpp: each class here
// holds one object of the program's and calls the program's own operations on it, its copies,
// moves and destruction included, and reads and sets the private members that the tests look at.
// program_classes.cpp, the one test file that includes main.cpp, defines them, so that an edit of
// main.cpp rebuilds that file alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's own classes, defined in main.cpp.
class Node;
class StackLinkedList;
class QueueViaStacks;

namespace program {

// ---- Node --------------------------------------------------------------------------------------

// A Node of the program's, made by its constructor, which a stack may be pointed at.
class Link {
public:
    explicit Link(std::string value);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link();

    std::string value() const;
    const void* next() const; // where the node links to

private:
    friend class StackView;
    Node* real; // the program's node
};

// ---- StackLinkedList ---------------------------------------------------------------------------

// A StackLinkedList of the program's, which another object owns: its operations, and its private
// members read and set.
class StackView {
public:
    void push(std::string s);
    std::string pop();
    bool isEmpty();
    std::int32_t getSize();
    void printStack();

    // The words down the chain from head, top first, read without a call of the stack's.
    std::vector<std::string> chain() const;
    const void* head() const;

    // Points head at the node, or at nothing, and leaves currentSize as it is.
    void setHead(Link* link);
    // Sets currentSize and leaves the chain as it is.
    void setCount(std::int32_t count);

protected:
    explicit StackView(StackLinkedList* stack) : real(stack) {}

    StackLinkedList* real; // the program's stack

private:
    friend class Queue;
};

// A StackLinkedList of the caller's own: made, copied, moved and destroyed by the program's
// constructors, assignments and destructor.
class Stack : public StackView {
public:
    Stack();
    Stack(const Stack& other);
    Stack(Stack&& other) noexcept;
    Stack& operator=(const Stack& other);
    Stack& operator=(Stack&& other) noexcept;
    ~Stack();
};

// ---- QueueViaStacks ----------------------------------------------------------------------------

// A QueueViaStacks of the program's: its operations, its two stacks, and the console's line of a
// dequeue played on it.
class Queue {
public:
    Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
    ~Queue();

    void enqueue(std::string s);
    std::string dequeue();
    bool isEmpty();
    std::int32_t getSize();
    void printQueueNewToOld();

    // What the console does for the word "x" once isEmpty has answered false: "Dequeued ", then a
    // dequeue, then the word it returned and the end of the line.
    void showDequeued();

    StackView q();
    StackView temp();

private:
    QueueViaStacks* real; // the program's queue
};

// ---- The entry point ---------------------------------------------------------------------------

// Runs the program's main, over std::cin and std::cout as they stand, and gives its status.
int runMain();

} // namespace program
