// InstallLog: a log of one run, for the person who reads it afterwards and
// for the tools that parse it. One line per step, four fields separated by
// tabs: the local time in ISO 8601 with its offset from UTC
// (2024-03-01T14:05:09.120+01:00), the step, the file, folder or key it acted
// on, and the outcome: "ok", a note, or for a failure the system's code and
// its own words for it. A tab or line break inside a field becomes a space,
// so every line splits into the same four fields. Every line is written
// through at once, so a run that is killed still leaves its log.
#pragma once
#include <windows.h>
#include "Text.h"

class InstallLog {
public:
    InstallLog() = default;
    InstallLog(const InstallLog&) = delete;
    InstallLog& operator=(const InstallLog&) = delete;
    ~InstallLog() { Close(); }

    // Appends to the file `path`, made when it is missing. False, with the
    // system's code, when it cannot be opened for writing.
    bool OpenFile(const Text& path, DWORD& code);
    // A new file in the user's temporary folder: `prefix`, the date and time
    // and, when that name is taken, a number; an earlier log is never
    // written over.
    bool OpenNew(const char* prefix, DWORD& code);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const Text& Path() const { return path_; }

    // A line; tabs and line breaks inside `subject` and `outcome` become
    // spaces.
    // Nothing happens while no file is open.
    void Write(const char* step, const Text& subject, const char* outcome = "ok");
    // A failed step: "error CODE: the system's message".
    void Failed(const char* step, const Text& subject, DWORD code);

private:
    // nullptr while closed: the program-wide log then needs no initialised
    // data in the image.
    HANDLE file_ = nullptr;
    Text path_;
};

// The program's one log; it writes nothing until it is opened.
extern InstallLog Log;

// The system's own words for an error code (FormatMessage), without the
// line break at their end; empty where the system has none.
Text SystemMessage(DWORD code);
