// marlo-emulator as a process of its own, serving one device on a pseudo-terminal, for the tests
// that take the program's real serial path.
#pragma once
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <string>

// Starts marlo-emulator as a child process with the caller's arguments plus a --received file in
// the given folder, then waits up to 5 s for its first output line. Only if that line begins with
// MARLO_COM<com>= does the rest become path; otherwise path stays empty. stop terminates the
// process and waits up to 3 s, and destruction calls it. what_it_received returns the received
// file's bytes, or an empty string when the file cannot be opened.
struct Emulator {
    QProcess process;
    std::filesystem::path received;
    std::string path;

    Emulator(const std::filesystem::path& folder, const char* firmware)
        : Emulator(folder, {"--com", "1", "--model", "4", "--firmware", firmware}, 1) {}
    Emulator(const std::filesystem::path& folder, QStringList args, int com) : received(folder / "received.bin") {
        process.start(MARLO_EMULATOR, args << "--received" << QString::fromStdString(received.string()));
        if (!process.waitForReadyRead(5000)) return;
        std::string line = process.readLine().trimmed().toStdString();
        const std::string announced = "MARLO_COM" + std::to_string(com) + "=";
        if (line.rfind(announced, 0) == 0) path = line.substr(announced.size());
    }
    ~Emulator() { stop(); }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(3000);
    }
    std::string what_it_received() const {
        std::ifstream in(received, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
