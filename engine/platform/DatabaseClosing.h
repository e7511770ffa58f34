#pragma once

namespace engine {

// How a database's files are left when its connection closes. Checkpoint copies the journal into the database
// file, syncs both and removes the journal, so the database is a single file again (one to be moved, copied or
// replaced). KeepJournal, for a process that ends, writes and syncs nothing: the journal stays for the next
// opening to replay, and every value is exactly as durable as it was (a flushed one survives a power cut, any
// committed one a kill).
enum class DatabaseClosing { Checkpoint, KeepJournal };

}  // namespace engine
