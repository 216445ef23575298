// Saves the screen as afterglow-YYYYMMDD-HHMMSS.png (a -2, -3, ... before the
// extension when that name is taken) in the working folder, laid out at
// 1600 x 1200 like a record's frames.
#include "capture/screenshot.h"

#include <ctime>
#include <filesystem>

#include "capture/frame_scaler.h"
#include "capture/png_writer.h"

std::string save_screenshot(const uint8_t* screen, const uint8_t* dac, std::string& error)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "afterglow-%Y%m%d-%H%M%S", &local);
    std::string name = std::string(stamp) + ".png";
    for (int n = 2; std::filesystem::exists(name); ++n) name = std::string(stamp) + "-" + std::to_string(n) + ".png";
    if (!write_screen_png(name, screen, dac, frame_layout(capture_default_size, ScaleMode::integer), error)) return "";
    return name;
}
