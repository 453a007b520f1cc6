#pragma once
// The files SQLite keeps beside the preferences file ("-journal", "-wal",
// "-shm"), and the numbered names files are set aside under, so that nothing
// of the player's is overwritten or lost.
#include <string>

// The first free name of "<path>.damaged", "<path>.damaged.2", "<path>.damaged.3"...:
// free when neither it nor a journal file of its name exists. Empty when none is.
std::string PrefsAsideName(const std::string& path);

// Moves the file, and the journal files beside it, to the aside name with the
// same suffixes. false when the file itself stays.
bool MovePrefsFileAside(const std::string& path, const std::string& aside);

// Before the file at path is opened: sets it aside, with its companions and a
// log line, when it is a link (symbolic, dangling or not, or a hard link: a
// file elsewhere under a second name), so that a new file is started in its
// place and nothing elsewhere is written. false when it could not be set aside
// and the file must not be opened.
bool SetAsideLinkedPrefsFile(const std::string& path);

// Before the file at path is opened: sets aside, with a log line, a rollback
// journal or WAL file beside it that cannot be read or that is a hard link,
// and a rollback journal that names another journal; removes, with a log
// line, a shared index ("-shm", only ever rebuilt from the WAL) that is a
// link or not a plain file. SQLite writes a journal, WAL or index through
// whatever links they are, and deletes whatever file a rolled back journal
// names as its other journal (this program never writes such a journal).
// false when one could not be set aside and the file must not be opened.
bool SetAsideUnsafeJournals(const std::string& path);
