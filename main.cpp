// queue_via_stacks: an interactive console that drives a queue of strings built from two
// linked-list stacks. Every word typed is a request: "x" asks for a dequeue, any other word is a
// string to enqueue, and the queue shows itself after each request.
//
// The file reads top to bottom: the chain link, the stack, the queue, then the console loop.

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <utility>

// ---- Node: one link of a stack's chain --------------------------------------------------------

// A plain record: the stack that holds a node allocates it, links it and frees it.
class Node {
public:
    std::string value;    // the stored word
    Node* next = nullptr; // the link below this one, or null at the bottom of the chain

    // Takes the word by value so that a caller handing over a temporary moves it in.
    explicit Node(std::string v) : value(std::move(v)) {}
};

// ---- StackLinkedList: a stack of strings over a chain of nodes --------------------------------

// The stack owns its chain: it allocates a node on push, frees it on pop, and frees whatever is
// left when it is destroyed. A copy is a deep copy in the same order; a move hands the chain over
// and leaves the source empty.
class StackLinkedList {
private:
    Node* head = nullptr;         // the top of the stack, or null when the stack holds nothing
    std::int32_t currentSize = 0; // the number of words held, always the length of the chain

public:
    StackLinkedList() = default;

    // Copies the other chain node by node, appending at the tail to keep the order. The
    // constructor delegates to the default one first, so that the object counts as constructed:
    // if an allocation throws part way, the destructor runs and frees the nodes copied so far.
    StackLinkedList(const StackLinkedList& other) : StackLinkedList() {
        Node** tail = &head; // the link that the next copied node goes into
        for (const Node* n = other.head; n != nullptr; n = n->next) {
            *tail = new Node(n->value);
            tail = &(*tail)->next;
            ++currentSize;
        }
    }

    // Takes over the other chain; the other stack is left empty and usable.
    StackLinkedList(StackLinkedList&& other) noexcept
        : head(std::exchange(other.head, nullptr)),
          currentSize(std::exchange(other.currentSize, 0)) {}

    // Builds the copy first and only then trades it for this stack's chain, so a copy that
    // fails part way leaves this stack as it was; assigning a stack to itself copies and trades.
    StackLinkedList& operator=(const StackLinkedList& other) {
        StackLinkedList copy(other);
        return *this = std::move(copy);
    }

    // Frees this stack's chain and takes over the other one, leaving the other stack empty.
    StackLinkedList& operator=(StackLinkedList&& other) noexcept {
        StackLinkedList old(std::move(*this)); // frees the chain this stack held as it goes
        head = std::exchange(other.head, nullptr);
        currentSize = std::exchange(other.currentSize, 0);
        return *this;
    }

    // Frees the chain one node at a time, in a loop, so that a long chain cannot exhaust the call
    // stack the way a recursive teardown would.
    ~StackLinkedList() {
        while (head != nullptr) {
            Node* n = head;
            head = n->next;
            delete n;
        }
    }

    // Puts a word on top of the stack.
    void push(std::string s) {
        Node* n = new Node(std::move(s));
        n->next = head;
        head = n;
        ++currentSize;
    }

    // Takes the top word off and returns it. On an empty stack it says so and returns the empty
    // string, which is the only sign of that case the caller gets.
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

    // A stack is empty exactly when it counts no words.
    bool isEmpty() { return currentSize == 0; }

    // The number of words held.
    std::int32_t getSize() { return currentSize; }

    // Writes the words from top to bottom on one line, after the count; an empty stack gets a
    // line of its own.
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

// The queue's item count is the count of its stack q; temp is the auxiliary stack that an
// implementation moves words through. Most operations are still placeholders: they announce
// what remains to be implemented and change nothing.
class QueueViaStacks {
private:
    StackLinkedList temp; // auxiliary stack, untouched so far
    StackLinkedList q;    // the stack whose count is the queue's item count

public:
    // Both stacks start empty; the queue announces itself.
    QueueViaStacks() { std::cout << "Created new queue" << std::endl; }

    // Placeholder: announces itself; the word, the queue's own copy, is not stored.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the queue takes a copy of each word
    void enqueue([[maybe_unused]] std::string s) {
        std::cout << "OOPS... need to implement enqueue()" << std::endl;
    }

    // On an empty queue, says so and returns the empty string; otherwise a placeholder that
    // announces itself and returns "oops". Neither case changes the stacks.
    std::string dequeue() {
        if (q.isEmpty()) {
            std::cout << "dequeue(): Queue is empty. Abort" << std::endl;
            return "";
        }
        std::cout << "OOPS... need to implement dequeue()" << std::endl;
        return "oops";
    }

    // Placeholder: announces itself on every call and answers that the queue is empty.
    bool isEmpty() {
        std::cout << "OOPS... need to implement isEmpty()" << std::endl;
        return true;
    }

    // The number of items in the queue, which is the count of q.
    std::int32_t getSize() { return q.getSize(); }

    // Shows the queue from its newest item to its oldest: a line for the empty queue, otherwise
    // the count followed by the placeholder notice.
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

// Whether reading standard input failed, as opposed to reaching its end. Where std::cin reads
// through its own buffer (GNU libstdc++, once off C stdio), a failed read sets its badbit; where
// it reads through C's stdin (LLVM libc++, always), the stream sees only an end of input and the
// error stays in stdin's error indicator. Asking both gives the same answer on either library.
bool inputFailed() { return std::cin.bad() || std::ferror(stdin) != 0; }

// The exit status once no more words can be read: 0 at the end of the input, 1 when the input
// could not be read or the output could not be written. The last prompt is still pending when
// the input ended right after a word, so it is flushed first, and its failure counts too.
int endOfInputStatus() {
    std::cout.flush();
    return inputFailed() || !std::cout ? 1 : 0;
}

// Answers one word: "x" asks the queue for a dequeue, if it holds anything, and every other word
// is handed to it, as a copy, to enqueue; then the queue shows itself.
void takeTurn(QueueViaStacks& q, const std::string& s) {
    if (s == "x") {
        if (q.isEmpty()) {
            std::cout << "Sorry - queue is empty. Please enqueue strings first" << std::endl;
        } else {
            // Written before dequeue runs, so whatever dequeue writes follows it on the line.
            std::cout << "Dequeued ";
            std::string d = q.dequeue();
            std::cout << d << std::endl;
        }
    } else {
        q.enqueue(s);
    }
    q.printQueueNewToOld();
}

// Greets the user, creates the run's one queue, then turns each word read from standard input
// into a request on it and shows the queue after every request. No word ends the loop: it ends
// when the input can give no more words, or at the start of a turn once the output has failed,
// so that a failure is never reported as success.
int main() {
    // C's stdout holds its output until it is flushed, at a terminal as into a pipe or a file.
    // LLVM libc++ writes std::cout through C's stdout, which at a terminal would otherwise be
    // line-buffered and send every newline out at once: the banner would leave apart from
    // "Created new queue", and each prompt in two pieces. GNU libstdc++, once off C stdio below,
    // never writes through C's stdout, so there this changes nothing. It comes first, as C asks:
    // before anything else is done with the stream.
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);

    // The standard streams keep their own buffers instead of going through C stdio (GNU
    // libstdc++; LLVM libc++ always goes through C stdio and lets the call change nothing).
    // Input is then scanned a buffer at a time rather than a character at a time; every flush
    // below still happens exactly where it is written, and std::cin stays tied to std::cout, so
    // pending output, the prompt included, is flushed before each read.
    std::ios::sync_with_stdio(false);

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

        // Memory that holds a word may not hold the copy the queue takes, or what the queue
        // makes of it. The run then ends as it does for a word too long to read: the output so
        // far flushed, status 1, and no message.
        try {
            takeTurn(q, s);
        } catch (const std::bad_alloc&) {
            std::cout.flush();
            return 1;
        }
    }
}
