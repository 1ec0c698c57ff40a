// Writes INI files for profile_fuzzer into the folder given as the first
// argument: the start-up program's own file and variants in the forms the
// reader knows (case, blanks, quotes, repeated sections and keys, numbers
// with signs and trailing text, a byte-order mark, CR LF line ends).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::ifstream shipped(QM_SOURCE_DIR "/data/launcher/launcher.ini", std::ios::binary);
    std::vector<std::string> files { std::string(std::istreambuf_iterator<char>(shipped), {}) };
    files.push_back(
        "[application]\r\n  applicationname = 'Quiltmark'  \r\nSPLASHOFFTIME=-12ms\r\nMegRequired=+0064\r\n");
    files.push_back("\xEF\xBB\xBF[Other]\nProgramName=Elsewhere\n[Application]\nProgramName=\"QmPhoto\"\n"
                    "ProgramName=Second\nWinText=a;b\\c=d\nSplashOffTime=99999999999\n");
    files.push_back("[ Application ]\n=no key\nno equals\n[broken\nWinClass=\"\nMegRequired=\n");
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(i + 1) + ".ini";
        if (!(std::ofstream(path, std::ios::binary) << files[i])) {
            std::fprintf(stderr, "profile_seeds: %s not written\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
