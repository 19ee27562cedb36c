// queue_via_stacks: an interactive console over a queue of strings made of two linked-list stacks.
// Each word typed is a request: "x" to dequeue, any other word to enqueue itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <utility>

// ---- Node: one link of a stack's chain --------------------------------------------------------

// A plain record, which the stack that holds it allocates, links and frees.
class Node {
public:
    std::string value;    // the stored word
    Node* next = nullptr; // the link below, or null at the bottom

    explicit Node(std::string v) : value(std::move(v)) {}
};

// ---- StackLinkedList: a stack of strings over a chain of nodes --------------------------------

// Owns its chain of nodes. A copy is deep and keeps the order; a move leaves the source empty.
class StackLinkedList {
private:
    Node* head = nullptr;         // the top, or null when empty
    std::int32_t currentSize = 0; // the length of the chain

public:
    StackLinkedList() = default;

    // Delegates first, so that the destructor frees what a copy that fails part way has made.
    StackLinkedList(const StackLinkedList& other) : StackLinkedList() {
        Node** tail = &head;
        for (const Node* n = other.head; n != nullptr; n = n->next) {
            *tail = new Node(n->value);
            tail = &(*tail)->next;
            ++currentSize;
        }
    }

    StackLinkedList(StackLinkedList&& other) noexcept
        : head(std::exchange(other.head, nullptr)),
          currentSize(std::exchange(other.currentSize, 0)) {}

    // Copies first, so that a copy that fails part way leaves this stack as it was.
    StackLinkedList& operator=(const StackLinkedList& other) {
        StackLinkedList copy(other);
        return *this = std::move(copy);
    }

    StackLinkedList& operator=(StackLinkedList&& other) noexcept {
        StackLinkedList old(std::move(*this)); // frees this stack's chain as it goes
        head = std::exchange(other.head, nullptr);
        currentSize = std::exchange(other.currentSize, 0);
        return *this;
    }

    // A loop, not recursion, so that a long chain cannot exhaust the call stack.
    ~StackLinkedList() {
        while (head != nullptr) {
            Node* n = head;
            head = n->next;
            delete n;
        }
    }

    void push(std::string s) {
        Node* n = new Node(std::move(s));
        n->next = head;
        head = n;
        ++currentSize;
    }

    // On an empty stack, says so and returns "".
    std::string pop() {
        if (isEmpty()) {
            std::cout << "pop(): Stack is empty. Abort" << std::endl;
            return "";
        }
        Node* top = head;
        head = top->next;
        std::string s = std::move(top->value);
        delete top;
        --currentSize;
        return s;
    }

    bool isEmpty() { return currentSize == 0; }

    std::int32_t getSize() { return currentSize; }

    // Writes the count and the words, top to bottom, on one line.
    void printStack() {
        if (isEmpty()) {
            std::cout << "printStack(): Stack is empty" << std::endl;
            return;
        }
        std::cout << "printStack(" << currentSize << " items: top to bottom):";
        for (const Node* n = head; n != nullptr; n = n->next) {
            std::cout << ' ' << n->value;
        }
        std::cout << std::endl;
    }
};

// ---- QueueViaStacks: a queue of strings made of two stacks ------------------------------------

// Where an operation would store, take or show a word, it is still a placeholder, which announces
// itself and changes nothing: the queue stays empty.
class QueueViaStacks {
private:
    StackLinkedList temp; // auxiliary stack, untouched so far
    StackLinkedList q;    // the queue's items

public:
    QueueViaStacks() { std::cout << "Created new queue" << std::endl; }

    // Placeholder: stores nothing.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the queue takes a copy of each word
    void enqueue([[maybe_unused]] std::string s) {
        std::cout << "OOPS... need to implement enqueue()" << std::endl;
    }

    // On an empty queue, says so and returns ""; otherwise a placeholder returning "oops".
    std::string dequeue() {
        if (q.isEmpty()) {
            std::cout << "dequeue(): Queue is empty. Abort" << std::endl;
            return "";
        }
        std::cout << "OOPS... need to implement dequeue()" << std::endl;
        return "oops";
    }

    // Placeholder: always answers true.
    bool isEmpty() {
        std::cout << "OOPS... need to implement isEmpty()" << std::endl;
        return true;
    }

    std::int32_t getSize() { return q.getSize(); }

    // Writes the count, then a placeholder where the items go, newest first.
    void printQueueNewToOld() {
        if (q.isEmpty()) {
            std::cout << "printQueueNewToOld(): Stack is empty" << std::endl;
            return;
        }
        std::cout << "printQueueNewToOld(" << q.getSize() << " items: newest to oldest): "
                  << "OOPS... need to implement printQueueNewToOld()" << std::endl;
    }
};

// ---- Console loop -----------------------------------------------------------------------------

// Whether reading failed rather than ended: libc++, reading through C's stdin, leaves the error in
// stdin's indicator instead of setting badbit.
static bool inputFailed() { return std::cin.bad() || std::ferror(stdin) != 0; }

// Flushes the last prompt and gives the exit status: 1 if the input or the output failed.
static int endOfInputStatus() {
    std::cout.flush();
    return (inputFailed() || !std::cout) ? 1 : 0;
}

// Dequeues a word and writes it on a line of its own after "Dequeued ", which is written first, so
// that whatever dequeue writes follows it on the line.
static void showDequeued(QueueViaStacks& q) {
    std::cout << "Dequeued ";
    std::string d = q.dequeue();
    std::cout << d << std::endl;
}

// Answers one word with a dequeue or an enqueue, then shows the queue.
static void takeTurn(QueueViaStacks& q, const std::string& s) {
    if (s == "x") {
        if (q.isEmpty()) {
            std::cout << "Sorry - queue is empty. Please enqueue strings first" << std::endl;
        } else {
            showDequeued(q);
        }
    } else {
        q.enqueue(s);
    }
    q.printQueueNewToOld();
}

// Where not even a std::bad_alloc can be made, the runtime calls terminate instead; the run then
// ends as a failed allocation does, with nothing yet written.
[[noreturn]] static void outOfMemory() { std::_Exit(1); }

// Greets, then answers each word until the input ends or a turn starts with the output failed.
static int console() {
    // libstdc++'s streams then take buffers of their own, off C stdio. Only here can a failed
    // allocation find no memory for its std::bad_alloc: libstdc++ sets memory aside for exceptions
    // before main, and where it could not, these larger buffers cannot be had either.
    const std::terminate_handler runtimeTerminate = std::set_terminate(outOfMemory);
    std::ios::sync_with_stdio(false);
    std::set_terminate(runtimeTerminate);

    std::cout << "Queue of Strings : using stacks... \n";
    QueueViaStacks q;

    while (true) {
        if (!std::cout) {
            return 1;
        }
        std::string s;
        std::cout << "\nEnter any string to enqueue it, or enter the character 'x' to dequeue "
                     "(then hit return):";
        if (!(std::cin >> s)) {
            return endOfInputStatus();
        }
        takeTurn(q, s);
    }
}

// Out of memory, from the streams' first buffers on, the run ends as for a word too long to read:
// status 1, no message.
int main() {
    // Output leaves only where it is flushed, even at a terminal, where libc++ would send each
    // line apart; set first, as C asks.
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    try {
        return console();
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        return 1;
    }
}
