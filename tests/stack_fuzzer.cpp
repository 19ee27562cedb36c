// A libFuzzer target for the stack: the bytes become a sequence of operations on three stacks
// (push, pop, printStack, copy, copy-assignment, self-assignment included, move and
// move-assignment), and after every step each stack must match a vector kept alongside it: its
// size, its emptiness, every popped word and every printed line. LeakSanitizer, which runs with
// libFuzzer, reports any node that an operation forgot to free.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "program_in_process.h"
#include "transcript.h"

namespace {

using Model = std::vector<std::string>; // the words of a stack, bottom first

constexpr std::size_t kStacks = 3;       // stacks driven side by side
constexpr std::size_t kMaxWordSize = 40; // long enough to leave the short-string buffer

enum class Op { Push, Pop, Print, CopyAssign, MoveAssign, CopyConstruct, MoveConstruct };

// Reports a broken property, then aborts so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* what, std::size_t step) {
    std::cerr << "stack property broken at step " << step << ": " << what << "\n";
    std::abort();
}

// The line printStack writes for a stack holding these words; the table takes them top first.
std::string printedLine(const Model& m) {
    return transcript::stackLine(Model(m.rbegin(), m.rend()));
}

// Drives the stacks and their models, with everything the stacks write collected in `out`.
class Run {
public:
    explicit Run(std::ostringstream& written) : out(written) {}

    // Decodes and carries out one operation, then checks every stack against its model.
    void step(FuzzedDataProvider& data) {
        const auto op = static_cast<Op>(data.ConsumeIntegralInRange<int>(0, 6));
        const std::size_t i = data.ConsumeIntegralInRange<std::size_t>(0, kStacks - 1);
        const std::size_t j = data.ConsumeIntegralInRange<std::size_t>(0, kStacks - 1);
        switch (op) {
        case Op::Push: {
            std::string word = data.ConsumeRandomLengthString(kMaxWordSize);
            stacks.at(i).push(word);
            models.at(i).push_back(std::move(word));
            break;
        }
        case Op::Pop:
            pop(i);
            break;
        case Op::Print:
            expectPrinted(stacks.at(i), models.at(i));
            break;
        case Op::CopyAssign:
            stacks.at(i) = stacks.at(j); // i == j assigns a stack to itself
            models.at(i) = models.at(j);
            break;
        case Op::MoveAssign:
            if (i == j) {
                break; // a stack moved into itself is left in no promised state
            }
            stacks.at(i) = std::move(stacks.at(j));
            models.at(i) = std::exchange(models.at(j), Model{});
            break;
        case Op::CopyConstruct: {
            StackLinkedList copy(stacks.at(j));
            expectPrinted(copy, models.at(j));
            copy.push("only in the copy");
            break;
        }
        case Op::MoveConstruct: {
            StackLinkedList moved(std::move(stacks.at(j)));
            expectPrinted(moved, models.at(j));
            models.at(j).clear();
            break;
        }
        }
        for (std::size_t k = 0; k < kStacks; ++k) {
            expectSize(stacks.at(k), models.at(k));
        }
        ++steps;
    }

    // Empties every stack by popping, checking each word on the way out.
    void drain() {
        for (std::size_t k = 0; k < kStacks; ++k) {
            while (!models.at(k).empty()) {
                pop(k);
            }
            pop(k); // one more: the empty stack says so
        }
    }

private:
    void pop(std::size_t i) {
        Model& m = models.at(i);
        const std::string expected = m.empty() ? "" : m.back();
        const std::string expectedLine = m.empty() ? transcript::kPopEmpty : "";
        if (!m.empty()) {
            m.pop_back();
        }
        out.str("");
        if (stacks.at(i).pop() != expected) {
            fail("pop returned another word than the last one pushed", steps);
        }
        if (out.str() != expectedLine) {
            fail("pop wrote another line than expected", steps);
        }
        expectSize(stacks.at(i), m);
    }

    void expectPrinted(StackLinkedList& s, const Model& m) {
        out.str("");
        s.printStack();
        if (out.str() != printedLine(m)) {
            fail("printStack wrote other words or another order than the model", steps);
        }
    }

    void expectSize(StackLinkedList& s, const Model& m) {
        if (s.getSize() != static_cast<std::int32_t>(m.size())) {
            fail("getSize differs from the number of words held", steps);
        }
        if (s.isEmpty() != m.empty()) {
            fail("isEmpty differs from the model", steps);
        }
    }

    std::ostringstream& out;                     // where the stacks' lines go
    std::array<StackLinkedList, kStacks> stacks; // the stacks under test
    std::array<Model, kStacks> models;           // what each stack must hold
    std::size_t steps = 0;                       // operations carried out so far
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ostringstream written;
    std::streambuf* savedOut = std::cout.rdbuf(written.rdbuf());
    {
        FuzzedDataProvider provider(data, size);
        Run run(written);
        while (provider.remaining_bytes() > 0) {
            run.step(provider);
        }
        run.drain();
    }
    std::cout.rdbuf(savedOut);
    return 0;
}
