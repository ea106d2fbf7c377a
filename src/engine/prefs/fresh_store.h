#pragma once
// A new store file made whole before it is put in its place. Opening a missing file the usual way
// makes it in the old journal's mode, switches it to WAL (a journal, its syncs, the file's sync)
// and commits its table through a new WAL (the WAL's header, the folder and the commit): seven
// syncs before a first key. Here it is built beside its place with no journal and no syncs, as
// nothing of the player's is in it yet, then synced once, moved in without replacing a file that
// another copy of the game made meanwhile, and the folder synced: two.
#include <string>

namespace tf {

// Makes `file` (which must not exist) holding the tables `schema` creates, in WAL mode. False
// with a reason when it could not, leaving nothing behind; true also when another process made
// `file` first (its file stands).
bool make_fresh_store_file(const std::string& file, const std::string& schema, std::string& reason);

}  // namespace tf
