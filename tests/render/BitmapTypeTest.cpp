// The display probe's answer: from QUILTMARK_DISPLAY, from the installed
// probe, or headless.
#include "platform/Display.h"
#include "render/Render.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Sets or clears QUILTMARK_DISPLAY and the probe for one test.
class DisplayScope {
public:
    // SetDisplayProbe hands back the probe it replaces, which is kept for the destructor. The
    // default empty probe leaves none installed, so only the variable or the headless answer
    // remains.
    explicit DisplayScope(const char* value, qm::DisplayProbe probe = {})
        : m_previousProbe(qm::SetDisplayProbe(std::move(probe)))
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the environment changes.
        if (const char* old = std::getenv("QUILTMARK_DISPLAY"))
            m_previousValue = old;
        if (value)
            ::setenv("QUILTMARK_DISPLAY", value, 1);
        else
            ::unsetenv("QUILTMARK_DISPLAY");
    }
    ~DisplayScope()
    {
        qm::SetDisplayProbe(m_previousProbe);
        if (m_previousValue)
            ::setenv("QUILTMARK_DISPLAY", m_previousValue->c_str(), 1);
        else
            ::unsetenv("QUILTMARK_DISPLAY");
    }

private:
    qm::DisplayProbe m_previousProbe;
    // Empty when the variable was not set, so the destructor can tell that apart from a variable
    // set to an empty string.
    std::optional<std::string> m_previousValue;
};

TEST(BitmapType, EnvironmentNamesTheDisplay)
{
    const std::pair<const char*, int32_t> cases[] = {
        { "4", RENDER_BITMAP_UNKNOWN }, // fewer than 256 colours: no format of the table fits
        { "8", RENDER_BITMAP_8 },
        { "555", RENDER_BITMAP_555 },
        { "565", RENDER_BITMAP_565 },
    };
    for (auto [value, code] : cases) {
        // The variable wins over whatever the probe says.
        DisplayScope scope(value, [] { return qm::DisplayFormat { 32, 0, false }; });
        EXPECT_EQ(RenderGetBitmapType(), code) << value;
    }
}

TEST(BitmapType, ProbeAnswersWithoutTheVariable)
{
    // At 16 bits the second number decides: 5 gives 555 and 6 gives 565. At 24 and 32 bits the
    // flag picks the RGB order over BGR.
    const std::pair<qm::DisplayFormat, int32_t> cases[] = {
        { { 8, 0, false }, RENDER_BITMAP_8 },        { { 16, 5, false }, RENDER_BITMAP_555 },
        { { 16, 6, false }, RENDER_BITMAP_565 },     { { 24, 0, false }, RENDER_BITMAP_BGR24 },
        { { 24, 0, true }, RENDER_BITMAP_RGB24 },    { { 32, 0, false }, RENDER_BITMAP_BGRX32 },
        { { 32, 0, true }, RENDER_BITMAP_RGBX32 },   { { 4, 0, false }, RENDER_BITMAP_UNKNOWN },
        { { 15, 0, false }, RENDER_BITMAP_UNKNOWN },
    };
    for (auto [format, code] : cases) {
        // The init-capture is needed because a C++17 lambda cannot capture a structured binding
        // directly.
        DisplayScope scope(nullptr, [f = format] { return f; });
        EXPECT_EQ(RenderGetBitmapType(), code) << format.bitsPerPixel << " bits";
    }
}

TEST(BitmapType, HeadlessAnswersFiveFiveFive)
{
    DisplayScope scope(nullptr);
    EXPECT_EQ(RenderGetBitmapType(), RENDER_BITMAP_555);
    // This scope nests in the first and is destroyed before it, so the saved values unwind in
    // order. An unreadable value with no probe falls back to the headless answer.
    DisplayScope nonsense("24-bit please");
    EXPECT_EQ(RenderGetBitmapType(), RENDER_BITMAP_555);
}

} // namespace
