// The display format and its override by QUILTMARK_DISPLAY.
#include "platform/Display.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Sets QUILTMARK_DISPLAY to valid and invalid values and checks what is parsed, then how the
// current format chooses between the override, a probe and the default. Both the variable and the
// probe are process-wide, so the test puts the earlier ones back.
TEST(Display, OverrideNamesFourFormatsAndNothingElse)
{
    const char* previous = std::getenv("QUILTMARK_DISPLAY");
    // Copied at once, because setenv may make the pointer from getenv invalid.
    const std::string saved = previous ? previous : "";
    const std::pair<const char*, std::optional<qm::DisplayFormat>> cases[] = {
        { "4", qm::DisplayFormat { 4, 0, false } },
        { "8", qm::DisplayFormat { 8, 0, false } },
        { "555", qm::DisplayFormat { 16, 5, false } },
        { "565", qm::DisplayFormat { 16, 6, false } },
        { "16", std::nullopt },
        { "", std::nullopt },
        { "5655", std::nullopt },
    };
    for (auto [value, expected] : cases) {
        ::setenv("QUILTMARK_DISPLAY", value, 1);
        EXPECT_EQ(qm::DisplayOverride(), expected) << value;
    }
    ::unsetenv("QUILTMARK_DISPLAY");
    EXPECT_EQ(qm::DisplayOverride(), std::nullopt);

    auto old = qm::SetDisplayProbe([] { return qm::DisplayFormat { 24, 0, true }; });
    EXPECT_EQ(qm::CurrentDisplayFormat(), (qm::DisplayFormat { 24, 0, true }));
    ::setenv("QUILTMARK_DISPLAY", "8", 1);
    // The override wins although a probe is installed.
    EXPECT_EQ(qm::CurrentDisplayFormat().bitsPerPixel, 8);
    // An empty probe leaves the default format once the override is gone too.
    qm::SetDisplayProbe({});
    ::unsetenv("QUILTMARK_DISPLAY");
    EXPECT_EQ(qm::CurrentDisplayFormat(), qm::DisplayFormat {});
    qm::SetDisplayProbe(old);
    if (previous)
        ::setenv("QUILTMARK_DISPLAY", saved.c_str(), 1);
}

} // namespace
