/*
 * Maps preview engines to their names and back, and explains in words for the user why the web
 * engine would not start.
 */
#include "core/preview/engines.h"

#include "core/base/textutils.h"

namespace vemora {

std::string_view EngineName(TPreviewEngine engine) { return kPreviewEngineNames[static_cast<std::size_t>(engine)]; }

// Blanks around the name and its case are ignored; an empty or unknown name gives peWebEngine.
TPreviewEngine EngineOfName(std::string_view name)
{
    return EqualsNoCase(Trim(name), EngineName(TPreviewEngine::peLight)) ? TPreviewEngine::peLight
                                                                          : TPreviewEngine::peWebEngine;
}

// The tests run in a fixed order and only the first problem is reported, so another may show up
// once that one is solved. An empty result means that none of these was found. Running as root is
// a problem only while neither the variable nor "--no-sandbox" in the flags turns the sandbox off.
std::string WebEngineStartProblem(const TWebEngineFacts &facts)
{
    if (!facts.HelperFound)
        return "Its helper program was not found"
            + (facts.HelperPath.empty() ? std::string() : " at \"" + facts.HelperPath + "\"")
            + ". Install the package that holds QtWebEngineProcess (libqt6webenginecore6-bin on Debian).";
    if (!facts.SharedMemoryWritable)
        return "The folder of shared memory, /dev/shm, cannot be written. "
               "It must be a folder that everyone may write to (mode 1777).";
    if (facts.RunsAsRoot) {
        const bool sandboxOff = facts.DisableSandboxSet || facts.ChromiumFlags.find("--no-sandbox") != std::string::npos;
        if (!sandboxOff)
            return "The editor runs as root, and the engine does not start as root while its sandbox is on. "
                   "Start the editor as a normal user, or set QTWEBENGINE_DISABLE_SANDBOX=1 if you accept "
                   "running web pages without the sandbox.";
    }
    return {};
}

} // namespace vemora
