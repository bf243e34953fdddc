// The saved run: any bytes under its key (a damaged or edited store file) must be refused with a
// reason or read as a run that is whole, and a run read must write back as text that reads as the
// same run.
#include "fuzz/fuzz_support.h"
#include "progress/saved_run.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch::get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::optional<SavedRun> run = SavedRun::decode(text, problem);
    if (!run) {
        if (problem.empty()) fuzz::broken("a saved run refused without a reason");
        return 0;
    }
    if (!run->consistent(problem)) fuzz::broken("a saved run read that does not hang together");
    const std::optional<SavedRun> again = SavedRun::decode(run->encode(), problem);
    if (!again || !(*again == *run)) fuzz::broken("a saved run does not read back as itself");
    return 0;
}
