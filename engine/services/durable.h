#pragma once
// Making the data folder's writes last where the file system alone does not.
// Natively a committed write is on disk already and these do nothing. In the
// page the files live in memory: each change is copied to IndexedDB at once
// (asynchronously, a few milliseconds), and every saved-progress value is
// also kept in the page's synchronous storage until that copy has landed, so
// a tab closed right after a write loses nothing the game acknowledged.
#include <string>

namespace engine::durable {

/// A file of the data folder was written or removed.
void folderChanged();
/// A saved-progress value was written ("int 5", "float 1.5").
void valueWritten(const std::string& key, const std::string& text);
/// Writes back the values a closed page kept but never saw copied (call
/// right after Prefs::open); returns how many.
int restorePending();

}  // namespace engine::durable
