// The classes of program_classes.h over the program's own, which main.cpp, included whole through
// program_in_process.h, defines here. This file is compiled with -fno-access-control, so that it
// reaches the private members.

#include "program_classes.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "program_in_process.h"

namespace {

// Makes a T in memory from C's malloc, which the tests' count of allocations leaves out, so that
// every allocation counted is the program's own.
template <typename T, typename... Args> T* make(Args&&... args) {
    void* memory = std::malloc(sizeof(T)); // NOLINT(cppcoreguidelines-no-malloc)
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    try {
        return new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
        throw;
    }
}

// Destroys a T that make made and gives its memory back.
template <typename T> void unmake(T* object) {
    object->~T();
    std::free(object); // NOLINT(cppcoreguidelines-no-malloc)
}

} // namespace

namespace program {

// ---- Node --------------------------------------------------------------------------------------

Link::Link(std::string value) : real(make<Node>(std::move(value))) {}

Link::~Link() { unmake(real); }

std::string Link::value() const { return real->value; }

const void* Link::next() const { return real->next; }

// ---- StackLinkedList ---------------------------------------------------------------------------

void StackView::push(std::string s) { real->push(std::move(s)); }

std::string StackView::pop() { return real->pop(); }

bool StackView::isEmpty() { return real->isEmpty(); }

std::int32_t StackView::getSize() { return real->getSize(); }

void StackView::printStack() { real->printStack(); }

std::vector<std::string> StackView::chain() const {
    std::vector<std::string> words;
    for (const Node* n = real->head; n != nullptr; n = n->next) {
        words.push_back(n->value);
    }
    return words;
}

const void* StackView::head() const { return real->head; }

void StackView::setHead(Link* link) { real->head = link == nullptr ? nullptr : link->real; }

void StackView::setCount(std::int32_t count) { real->currentSize = count; }

Stack::Stack() : StackView(make<StackLinkedList>()) {}

Stack::Stack(const Stack& other) : StackView(make<StackLinkedList>(*other.real)) {}

Stack::Stack(Stack&& other) noexcept : StackView(make<StackLinkedList>(std::move(*other.real))) {}

Stack& Stack::operator=(const Stack& other) {
    *real = *other.real;
    return *this;
}

Stack& Stack::operator=(Stack&& other) noexcept {
    *real = std::move(*other.real);
    return *this;
}

Stack::~Stack() { unmake(real); }

// ---- QueueViaStacks ----------------------------------------------------------------------------

Queue::Queue() : real(make<QueueViaStacks>()) {}

Queue::~Queue() { unmake(real); }

void Queue::enqueue(std::string s) { real->enqueue(std::move(s)); }

std::string Queue::dequeue() { return real->dequeue(); }

bool Queue::isEmpty() { return real->isEmpty(); }

std::int32_t Queue::getSize() { return real->getSize(); }

void Queue::printQueueNewToOld() { real->printQueueNewToOld(); }

void Queue::showDequeued() { ::showDequeued(*real); }

StackView Queue::q() { return StackView(&real->q); }

StackView Queue::temp() { return StackView(&real->temp); }

// ---- The entry point ---------------------------------------------------------------------------

int runMain() { return programMain(); }

} // namespace program
