// The POSIX steps that saves are made of. Each returns 0 or the errno of the failure, and
// retries calls that a signal interrupted.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Writes every byte at the file's current offset.
int writeAll(int fd, const char* data, size_t size);
int writeAll(int fd, const std::string& bytes);
// Writes every byte from `offset` on, leaving the file's offset alone; `written` counts those
// that were, failure or not.
int writeAllAt(int fd, const char* data, size_t size, off_t offset);
int writeAllAt(int fd, const char* data, size_t size, off_t offset, size_t& written);
// Flushes the file to the disk.
int syncFile(int fd);
// Flushes the open folder `folder`, so that a rename or a new name in it survives a power
// cut. Some file systems refuse, and a folder opened only as a place (O_PATH) cannot be
// flushed; that is not a failure, the names are in place already.
void syncFolder(int folder);
// Copies the whole content of `from` into the empty file `to`, in the kernel where it can,
// leaving holes as holes: a sparse file stays sparse. The first byte is copied last, so that
// a copy cut short reads as one (ContentWriting.h).
int copyToEmptyFile(int from, int to);
// Gives the entry `from` of the open folder `folder` the name `to` there, unless something
// already has that name: then EEXIST, and nothing changes.
int renameWithoutReplacing(int folder, const std::string& from, const std::string& to);
// Whether the entry `entry` of the open folder `folder` names the open file `fd`.
bool namesFile(int folder, const std::string& entry, int fd);
// Removes the entry `entry` of `folder` if it names the open file `fd`: a name that someone
// else may have given to something else meanwhile is left alone.
void removeOwnEntry(int folder, const std::string& entry, int fd);
// Whether `error` says that the user may not do what was tried.
bool isPermissionError(int error);
// Whether two stats describe one file: the same device and inode.
bool isSameFile(const struct stat& a, const struct stat& b);
