#include "workfiles/childreader.h"

#include "model/numbers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

// AddressSanitizer reserves terabytes of address space for its shadow memory: a bound on the
// address space would stop the reader before it starts.
#if defined(__SANITIZE_ADDRESS__)
#define ONDAVIVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDAVIVA_ADDRESS_SANITIZER 1
#endif
#endif

namespace ondaviva {

namespace {

qint64 readerMemory = 0;  // the bound set, 0 when none could be
long readerPageBytes = 0; // known before a signal handler needs it

void sayMemory()
{
    sayToParent(childMemoryAnswer, std::strlen(childMemoryAnswer));
    sayToParent("\n", 1);
}

// True when the reader's address space is well on its way to the bound: a crash then comes
// from an allocation that failed. Safe in a signal handler.
bool nearMemoryBound()
{
    if (readerMemory <= 0 || readerPageBytes <= 0)
        return false;
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return false;
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    qint64 pages = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + (text[i] - '0');
    return pages * readerPageBytes >= readerMemory / 2;
}

extern "C" void readerCrashed(int signalNumber)
{
    if (nearMemoryBound())
        sayMemory();
    // SA_RESETHAND gave the signal back its own action: the reader ends as it would have.
    std::raise(signalNumber);
}

void onAllocationFailed()
{
    sayMemory();
    std::_Exit(3);
}

// A file may name a server (a GeoJSON's "crs" link, a remote grid): whatever library reads it,
// the child cannot reach one. A socket of the internet families fails as if refused; a foreign
// system call convention, which could slip past the filter, ends the child.
void forbidNetwork()
{
#if defined(Q_OS_LINUX) && (defined(__x86_64__) || defined(__aarch64__))
#if defined(__x86_64__)
    constexpr unsigned nativeArch = AUDIT_ARCH_X86_64;
#else
    constexpr unsigned nativeArch = AUDIT_ARCH_AARCH64;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nativeArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        // The x32 calls share the arch, with a bit of their own.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        // io_uring can make sockets of its own.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 6, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // The family, the low half of the first argument.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_INET, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_INET6, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
#endif
}

} // namespace

void sayToParent(const char *bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= std::size_t(written);
    }
}

void sayToParent(const QByteArray &bytes)
{
    sayToParent(bytes.constData(), std::size_t(bytes.size()));
}

void keepChildWithinBounds(int argc, char *argv[])
{
    const qint64 memory = argc > 2 ? std::strtoll(argv[2], nullptr, 10) : 0;
    const long seconds = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
#ifndef ONDAVIVA_ADDRESS_SANITIZER
    if (memory > 0) {
        const rlimit space{rlim_t(memory), rlim_t(memory)};
        if (::setrlimit(RLIMIT_AS, &space) == 0)
            readerMemory = memory;
    }
#else
    Q_UNUSED(memory);
#endif
    // The window ends the reader at its time bound; this holds should the window be gone.
    if (seconds > 0) {
        const rlimit cpu{rlim_t(seconds), rlim_t(seconds + 1)};
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    readerPageBytes = ::sysconf(_SC_PAGESIZE);
    std::set_new_handler(onAllocationFailed);
    // A stack of its own, for the handler to run after the stack ran out.
    static char signalStack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = signalStack;
    alternate.ss_size = sizeof signalStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action = {};
    action.sa_handler = readerCrashed;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int crash : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE})
        ::sigaction(crash, &action, nullptr);
    forbidNetwork();
}

ChildBounds narrowedByEnvironment(ChildBounds bounds)
{
    const QStringList given =
        qEnvironmentVariable("ONDAVIVA_LIMITI_LETTURA").split(QLatin1Char(','));
    bool ok = false;
    const qint64 memory = given.value(0).trimmed().toLongLong(&ok);
    if (ok && memory > 0 && memory < bounds.memory)
        bounds.memory = memory;
    const double seconds = given.value(1).trimmed().toDouble(&ok);
    if (ok && seconds > 0 && seconds * 1000 < double(bounds.time.count()))
        bounds.time = std::chrono::milliseconds(qint64(seconds * 1000));
    return bounds;
}

QString signalName(int signalNumber)
{
    const char *name = ::sigabbrev_np(signalNumber);
    return name ? QStringLiteral("SIG") + QString::fromLatin1(name) : QString();
}

ChildRun runChild(const ChildBounds &bounds, const char *option, const QStringList &arguments,
                  qint64 maxOutput, const ChildWait &wait)
{
    const long timeSeconds =
        long((bounds.time.count() + 999) / 1000); // whole seconds, never less than the bound
    QProcess reader;
    reader.setProgram(bounds.program.isEmpty() ? QCoreApplication::applicationFilePath()
                                               : bounds.program);
    reader.setArguments(QStringList{QString::fromLatin1(option), QString::number(bounds.memory),
                                    QString::number(timeSeconds + 5)} +
                        arguments);
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());

    ChildRun run;
    bool running = true;
    QEventLoop loop;
    const auto finish = [&](ChildRun::End end) {
        if (!running)
            return;
        running = false;
        run.end = end;
        loop.quit();
    };
    QObject::connect(
        &reader, &QProcess::finished, &loop, [&](int exitCode, QProcess::ExitStatus status) {
            // On a crash Qt gives the signal as the exit code.
            if (status == QProcess::CrashExit)
                run.signal = exitCode;
            else
                run.exitCode = exitCode;
            finish(status == QProcess::NormalExit && exitCode == 0 ? ChildRun::End::Answered
                                                                   : ChildRun::End::Died);
        });
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(ChildRun::End::NotStarted);
    });
    QObject::connect(&reader, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (reader.bytesAvailable() > maxOutput)
            finish(ChildRun::End::TooLong);
    });
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, &loop, [&] { finish(ChildRun::End::Late); });

    reader.start(QIODevice::ReadOnly);
    late.start(bounds.time);
    if (wait.begin)
        wait.begin([&] { finish(ChildRun::End::Stopped); });
    if (running)
        loop.exec();
    if (wait.end)
        wait.end();
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished();
    }
    if (run.end == ChildRun::End::Answered || run.end == ChildRun::End::Died) {
        if (reader.bytesAvailable() > maxOutput)
            run.end = ChildRun::End::TooLong;
        else
            run.output = reader.readAllStandardOutput();
    }
    return run;
}

QString childFailureReason(const ChildRun &run, const ChildBounds &bounds, const QString &shown)
{
    switch (run.end) {
    case ChildRun::End::Answered:
    case ChildRun::End::Stopped:
        return {};
    case ChildRun::End::Late: {
        const double seconds = bounds.time.count() / 1000.0;
        return QStringLiteral("la lettura di \"%1\" ha superato %2")
            .arg(shown, seconds == 1 ? QStringLiteral("un secondo")
                                     : QStringLiteral("i %1 secondi").arg(plainNumber(seconds)));
    }
    case ChildRun::End::NotStarted:
        return QStringLiteral("il programma che lo legge non si è avviato");
    case ChildRun::End::TooLong:
        return QStringLiteral("il programma che legge \"%1\" ha dato una risposta troppo lunga")
            .arg(shown);
    case ChildRun::End::Died:
        break;
    }
    if (run.output.startsWith(childMemoryAnswer))
        return QStringLiteral("la lettura di \"%1\" richiede più di %2 GB di memoria")
            .arg(shown, plainNumber(bounds.memory / 1e9));
    if (run.signal > 0) {
        const QString name = signalName(run.signal);
        return QStringLiteral("il programma che legge \"%1\" è terminato dal segnale %2%3")
            .arg(shown)
            .arg(run.signal)
            .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
    }
    return QStringLiteral("il programma che legge \"%1\" si è fermato con il codice %2")
        .arg(shown)
        .arg(run.exitCode);
}

} // namespace ondaviva
