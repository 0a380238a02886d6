#pragma once

namespace vemora {

class TMainForm;

// Lets a program outside measure the start-up (the cold-process benchmark does): when the
// environment has VEMORA_START_PROBE, the editor writes "painted <ms>" on its standard
// output once the window is first painted and "started <ms>" once the start-up work after
// it is done, each with the processor time used since the process began, and then quits.
void InstallStartProbe(TMainForm &window);

} // namespace vemora
