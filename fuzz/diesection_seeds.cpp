// Writes die sections of a few small cut dies for diesection_fuzzer into the
// folder given as the first argument, each after its two size bytes.
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class QuietHost final : public qm::DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    qm::MessageAnswer ShowMessage(const qm::MessageRequest&) override { return qm::MessageAnswer::Ok; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace qm;
    struct Seed {
        int32_t width, height;
        int32_t stripes;
    };
    int n = 0;
    for (const Seed& s : { Seed { 4, 3, 1 }, Seed { 7, 5, 2 }, Seed { 30, 20, 3 }, Seed { 41, 33, 5 } }) {
        DieImage die(s.width, s.height);
        for (int32_t i = 0; i < s.stripes; ++i)
            die.FillRect({ i * s.width / s.stripes, 0, (i + 1) * s.width / s.stripes, s.height }, uint16_t(i + 1));
        die.FillRect({ 0, 0, s.width, 1 }, kFrameColour);
        QuietHost host; // the thin frame rows would warn
        CDieCut cut(die.Dib(), 0, 0, &host, 0, 200, 200, 10, 10, MakeSeededDieRandom(uint32_t(n)));
        std::ofstream file(std::string(argv[1]) + "/section" + std::to_string(n++), std::ios::binary);
        file.put(char(s.width - 1)).put(char(s.height - 1));
        cut.WriteDieSection(file);
    }
    return 0;
}
