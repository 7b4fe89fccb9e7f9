// A machine without a single font: the device still measures and draws (nothing), and says why once.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "GdiTestSupport.h"

using namespace gditest;

namespace {

int CountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return 1;
}

// Runs in a fresh process, so that fontconfig starts with a configuration that names no font folder.
[[noreturn]] void UseTheDeviceWithoutFonts() {
    const std::string config = "/tmp/qp-gdi-nofonts-" + std::to_string(::getpid()) + ".conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    int failures = 0;
    {
        Canvas canvas(60, 30);
        Font font(Record(-12, 0x31));
        const HGDIOBJ old = SelectObject(canvas.dc, font.handle);
        TEXTMETRICW metrics{};
        failures += !GetTextMetricsW(canvas.dc, &metrics) || metrics.tmHeight <= 12 || metrics.tmAveCharWidth <= 0;
        SIZE size{};
        failures += !GetTextExtentPoint32W(canvas.dc, u"abc", 3, &size) || size.cx != 3 * metrics.tmAveCharWidth;
        failures += !ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, u"abc", 3, nullptr);
        WCHAR face[LF_FACESIZE] = {u'x'};
        failures += GetTextFaceW(canvas.dc, LF_FACESIZE, face) != 0 || face[0] != 0;
        int families = 0;
        EnumFontFamiliesW(canvas.dc, nullptr, CountFamily, reinterpret_cast<LPARAM>(&families));
        failures += families != 0;
        SelectObject(canvas.dc, old);
    }
    std::remove(config.c_str());
    std::exit(failures);
}

TEST(NoFontsTest, DeviceKeepsWorkingAndSaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UseTheDeviceWithoutFonts(), ::testing::ExitedWithCode(0), "no fonts found");
}

}  // namespace
