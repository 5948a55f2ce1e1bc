// The three process-wide fonts every editor shares.
#pragma once

namespace editor {

// Releases each shared editor font that is held; nothing for those that are not. Called by the
// entry's deinit and when the last instance is destroyed. Main thread.
void releaseEditorFonts();

}  // namespace editor
