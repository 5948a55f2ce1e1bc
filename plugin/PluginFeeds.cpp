// The visual feeds' hooks: where the level and gain-reduction histories, the scope rings, the
// time-sync ring and the transport snapshot will be written and read. None is kept yet, so the
// hooks do nothing and the editor's queries find no history.
#include "plugin/Plugin.h"

namespace plugin {

void Plugin::resetFeeds() {}
void Plugin::feedTimeSync(std::uint32_t) {}
void Plugin::feedPiece(const clap_process_t&, std::uint32_t, std::uint32_t) {}
void Plugin::feedTransportSnapshot() {}

std::uint64_t Plugin::peakHistory(plugin::PeakEntry*, std::size_t) { return 0; }
std::uint64_t Plugin::gainReductionHistory(float*, std::size_t) { return 0; }
float Plugin::lfoValueAt(std::int64_t) { return 0.0f; }

}  // namespace plugin
