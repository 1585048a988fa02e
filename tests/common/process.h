#pragma once
// Other processes for tests of what two CrierBox processes do to each
// other: the program itself, run without a terminal, and a forked process
// that holds a table open (as a second desktop or a batch run would) or
// changes one and dies without closing it (as a killed purge would).
//
// A process forked here must be started before the test's own process
// holds a table: a fork shares the parent's locked descriptors, and with
// them its locks.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The program (the test programs know its path as CRIERBOX_BINARY) run
// with the arguments in the working directory, with TERM unset, standard
// input empty, and standard output and error on "run.out" and "run.err".
class ProgramRun {
public:
    ProgramRun(const std::string& program, const std::vector<std::string>& arguments);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Still running.
    bool running();
    // Waits for the end; the exit code, or -1 when it did not exit normally.
    int wait();
    std::chrono::steady_clock::duration elapsed() const { return end_ - start_; }
    // What it wrote on standard error.
    std::string errors() const;

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::chrono::steady_clock::time_point start_, end_;
};

// A forked process with the table open (isam_open) until release() or the
// end of the object.
class TableHolder {
public:
    explicit TableHolder(const std::string& table);
    ~TableHolder();
    TableHolder(const TableHolder&) = delete;
    TableHolder& operator=(const TableHolder&) = delete;

    // The process has the table open.
    bool holding() const { return holding_; }
    // Closes the table and ends the process.
    void release();

private:
    pid_t pid_ = -1;
    int release_ = -1; // a byte written here lets the process go on
    bool holding_ = false;
};

// A forked process opens the news table "CBTEXT", deletes its first item
// and ends without closing it, as a purge killed in its first delete; true
// when it got that far.
bool leaveNewsTableChanged();
