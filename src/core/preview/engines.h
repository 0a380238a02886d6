#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vemora {

// The browser engines of the previews, by the names their choosers show: the full engine
// (Qt WebEngine, on Chromium) and the light one (Qt's own rich-text viewer, a small part
// of CSS and no scripts).
enum class TPreviewEngine : std::uint8_t { peWebEngine = 0, peLight = 1 };

inline constexpr std::array<std::string_view, 2> kPreviewEngineNames = {"WebEngine", "Light"};

std::string_view EngineName(TPreviewEngine engine);
// The engine a chooser text names, ignoring case and blanks around it; any other text
// means the full engine.
TPreviewEngine EngineOfName(std::string_view name);

// What start-up knows about the full engine before it tries it. Chromium ends the whole
// process when it cannot start (as root with its sandbox on, or without its helper
// program, or with no shared memory to write to), so these are checked first and the
// preview says why instead.
struct TWebEngineFacts
{
    bool RunsAsRoot = false;
    bool DisableSandboxSet = false; // QTWEBENGINE_DISABLE_SANDBOX, whatever its value
    std::string ChromiumFlags;  // QTWEBENGINE_CHROMIUM_FLAGS
    bool HelperFound = true;    // QtWebEngineProcess is where Qt looks for it
    std::string HelperPath;     // where it was looked for, for the message
    bool SharedMemoryWritable = true; // /dev/shm, where the engine shares its pictures
};

// Why the full engine cannot start, in the words the preview shows; empty when it can.
std::string WebEngineStartProblem(const TWebEngineFacts &facts);

} // namespace vemora
