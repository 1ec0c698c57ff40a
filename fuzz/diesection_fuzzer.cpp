// Restores the die section of a save file from the fuzz bytes: the first two
// bytes give the die's size, the rest is the section. Whatever the restore
// keeps must survive a round trip through the writer unchanged.
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

class QuietHost final : public qm::DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    qm::MessageAnswer ShowMessage(const qm::MessageRequest&) override { return qm::MessageAnswer::Ok; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    const int32_t faceUp = data[0] / 64 % 3 - 1;
    QuietHost host;
    qm::DieImage die(width, height, 0x1234);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    qm::CDieCut cut(die.Dib(), 0, 0, &host, in, faceUp);

    std::ostringstream out;
    if (!cut.WriteDieSection(out))
        std::abort();
    qm::DieImage again(width, height, 0x4321);
    std::istringstream back(out.str());
    qm::CDieCut copy(again.Dib(), 0, 0, &host, back, 0);
    if (again.Elements() != die.Elements() || copy.Count() != cut.Count())
        std::abort();
    return 0;
}
