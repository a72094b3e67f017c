/*
 * Runs a private Firebird server as a child of the test process and hands out connections to
 * databases copied into its folder. iniciar() works in two phases: prepararPasta() builds the
 * folder and creates the security database with a run of isql-fb, then iniciarNaPorta() writes the
 * server's configuration, launches it and polls until the port answers. The folder, password and
 * port found on the way stay in the object, and configuracao() and novoBanco() build connections
 * from them, so both need a successful start first. Start failures come back as false with the
 * reason in erro_, while a failed copy in novoBanco() throws. parar(), also called by the
 * destructor, ends the child before its folder is deleted.
 */
#include "ServidorFirebirdTeste.h"

#include "BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kiv::teste {

namespace {

// Absolute paths, because execve() does not search PATH.
const char* const kServidor = "/usr/sbin/firebird";
const char* const kIsql = "/usr/bin/isql-fb";
const char* const kScriptSeguranca = "/usr/share/firebird/3.0/security.sql";

// The installation's own folder: plugins, character sets and messages are taken from it.
QString raizInstalacao() {
    // The first folder that has a "plugins" entry wins; with none the result is empty, which
    // prepararPasta() reports as a server that is not installed.
    for (const char* r : {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0"})
        if (QFileInfo::exists(QStringLiteral("%1/plugins").arg(QLatin1String(r)))) return QString::fromLatin1(r);
    return {};
}

bool gravar(const QString& caminho, const QString& texto) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Narrowed between opening and writing, so the password in the SQL script goes into a file
    // already limited to its owner.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return f.write(texto.toUtf8()) >= 0;
}

// An unreadable file gives an empty text, so an error message that quotes a log loses only that
// detail.
QString ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The environment of the server's processes: this one's, with the server's folder as the
// installation root and no login taken from the caller's.
std::vector<std::string> ambiente(const QString& pasta) {
    std::vector<std::string> r;
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        // Inherited values are dropped, not just followed by new ones: with two entries of one
        // name, which one counts would be up to the child. The "=" belongs to each prefix, so
        // "FIREBIRD=" does not match "FIREBIRD_LOCK=/x" and each name needs its own test.
        if (v.rfind("FIREBIRD=", 0) == 0 || v.rfind("FIREBIRD_LOCK=", 0) == 0 || v.rfind("FIREBIRD_TMP=", 0) == 0 ||
            v.rfind("ISC_USER=", 0) == 0 || v.rfind("ISC_PASSWORD=", 0) == 0)
            continue;
        r.push_back(v);
    }
    r.push_back("FIREBIRD=" + pasta.toStdString());
    r.push_back("FIREBIRD_LOCK=" + QDir(pasta).filePath(QStringLiteral("trava")).toStdString());
    r.push_back("FIREBIRD_TMP=" + QDir(pasta).filePath(QStringLiteral("tmp")).toStdString());
    return r;
}

// Starts `programa` with `argumentos`, its output in `registro`. The child dies with the
// test process. Everything the child needs is made before fork.
pid_t lancar(const char* programa, const std::vector<std::string>& argumentos, const std::vector<std::string>& env,
             const QString& registro) {
    // These arrays hold pointers into the strings of `argumentos` and `env`, which must stay
    // unchanged until execve(). Both end with the null pointer execve() requires, and argv[0] is
    // the program's path by convention.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programa));
    for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string log = registro.toStdString();
    const pid_t pai = getpid();
    const pid_t pid = fork();
    // The parent leaves here with the child's pid, or with -1 when fork() failed; everything below
    // runs in the child.
    if (pid != 0) return pid;
    // The kernel sends this signal when the parent dies, and the setting survives execve(). A
    // parent that died before the call would go unnoticed, so the child then compares its parent
    // with the pid taken before fork. It leaves through _exit(), which skips the exit handlers
    // copied from the test process.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != pai) _exit(126);
    const int nulo = open("/dev/null", O_RDONLY);
    const int saida = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (nulo >= 0) dup2(nulo, 0);
    if (saida >= 0) {
        dup2(saida, 1);
        dup2(saida, 2);
    }
    execve(programa, argv.data(), envp.data());
    // Reached only when execve() fails; the caller then sees exit code 127.
    _exit(127);
}

// Waits for the child and folds its end into one number, as a shell does: exit code 3 gives 3,
// death by SIGKILL (9) gives 128 + 9 = 137. A wait interrupted by a signal is repeated.
int esperar(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Binding to port 0 makes the kernel choose a free port, which getsockname() reads back. The
// socket is closed before returning, so the port is not reserved; 0 means failure.
int portaLivre() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int porta = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    close(s);
    return porta;
}

// Tells whether something accepts connections on the port, by opening one and closing it at once
// without sending anything.
bool atende(int porta) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(porta));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

}  // namespace

// The static object is built on the first call and destroyed at normal exit, which stops the
// server. Later calls of iniciar() return at once, so callers look at ativo() to learn whether the
// start worked.
ServidorFirebird& ServidorFirebird::DoProcesso() {
    static ServidorFirebird servidor;
    servidor.iniciar();
    return servidor;
}

ServidorFirebird::ServidorFirebird() = default;

ServidorFirebird::~ServidorFirebird() { parar(); }

QString ServidorFirebird::pastaBancos() const { return QDir(pasta_).filePath(QStringLiteral("bancos")); }

bool ServidorFirebird::prepararPasta() {
    const QString raiz = raizInstalacao();
    // Checked before pasta_ is set, so a machine without the server gets no folder and parar() has
    // none to delete.
    if (raiz.isEmpty() || !QFileInfo(QString::fromLatin1(kServidor)).isExecutable() ||
        !QFileInfo(QString::fromLatin1(kIsql)).isExecutable() || !QFileInfo::exists(QString::fromLatin1(kScriptSeguranca))) {
        erro_ = QStringLiteral(
                    "O servidor Firebird não está instalado (%1, %2, %3): rode scripts/setup.sh, que instala "
                    "firebird3.0-server.")
                    .arg(QLatin1String(kServidor), QLatin1String(kIsql), QLatin1String(kScriptSeguranca));
        return false;
    }
    pasta_ = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("servidor-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir d;
    if (!d.mkpath(pasta_) || !d.mkpath(pastaBancos()) || !d.mkpath(QDir(pasta_).filePath(QStringLiteral("trava"))) ||
        !d.mkpath(QDir(pasta_).filePath(QStringLiteral("tmp")))) {
        erro_ = QStringLiteral("Não foi possível criar a pasta do servidor de testes \"%1\".").arg(pasta_);
        return false;
    }
    QFile::setPermissions(pasta_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // FIREBIRD points at this folder, so the installation's parts must be found under it; links
    // spare a copy of them.
    for (const char* item : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"}) {
        const QString nome = QString::fromLatin1(item);
        if (!QFile::link(QDir(raiz).filePath(nome), QDir(pasta_).filePath(nome))) {
            erro_ = QStringLiteral("Não foi possível ligar \"%1\" na pasta do servidor de testes.").arg(nome);
            return false;
        }
    }
    // a password for this run only; it stays in the server's private folder
    senha_ = QString::number(QRandomGenerator::system()->generate64(), 36) + QString::number(QRandomGenerator::system()->generate(), 36);
    const QString seguranca = QDir(pasta_).filePath(QStringLiteral("security3.fdb"));
    const QString aspas = QStringLiteral("'");
    // This keeps the security database out of reach of remote connections.
    if (!gravar(QDir(pasta_).filePath(QStringLiteral("databases.conf")),
                QStringLiteral("security.db = %1\n{\n  RemoteAccess = false\n}\n").arg(seguranca))) {
        erro_ = QStringLiteral("Não foi possível gravar a configuração do servidor de testes.");
        return false;
    }
    const QString script = QDir(pasta_).filePath(QStringLiteral("seguranca.sql"));
    // %1 is the quote character, so %1%2%1 becomes the quoted path. The installed script creates
    // the tables and is committed before SYSDBA receives its password, since the user is stored in
    // them.
    gravar(script, QStringLiteral("CREATE DATABASE %1%2%1 USER SYSDBA;\nINPUT %1%3%1;\nCOMMIT;\n"
                                  "CREATE OR ALTER USER SYSDBA PASSWORD %1%4%1 USING PLUGIN Srp;\nCOMMIT;\n")
                       .arg(aspas, seguranca, QLatin1String(kScriptSeguranca), senha_));
    // the security database is made with the embedded engine of isql, under this folder's configuration
    gravar(QDir(pasta_).filePath(QStringLiteral("firebird.conf")), QStringLiteral("SecurityDatabase = %1\n").arg(seguranca));
    const QString registro = QDir(pasta_).filePath(QStringLiteral("isql.log"));
    // The wait matters: isql must have let go of the security database before the server opens it.
    // With -b isql stops at the first error, so the exit code tells a failed script.
    const int rc = esperar(lancar(kIsql, {"-q", "-b", "-i", script.toStdString()}, ambiente(pasta_), registro));
    // Removed on success and failure alike, because it holds the password in plain text.
    QFile::remove(script);
    if (rc != 0 || !QFileInfo::exists(seguranca)) {
        erro_ = QStringLiteral("Não foi possível criar o banco de segurança do servidor de testes (isql-fb saiu com %1): %2")
                    .arg(rc)
                    .arg(ler(registro));
        return false;
    }
    return true;
}

bool ServidorFirebird::iniciarNaPorta(int porta) {
    const QString seguranca = QDir(pasta_).filePath(QStringLiteral("security3.fdb"));
    // loopback only, one process for every attachment, databases only inside the folder
    gravar(QDir(pasta_).filePath(QStringLiteral("firebird.conf")),
           QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\n"
                          "SecurityDatabase = %2\nDatabaseAccess = Restrict %3\nAuthServer = Srp\nUserManager = Srp\n")
               .arg(porta)
               .arg(seguranca, pastaBancos()));
    const QString registro = QDir(pasta_).filePath(QStringLiteral("servidor.log"));
    // A log left by an earlier attempt would otherwise be quoted in this one's error.
    QFile::remove(registro);
    const pid_t pid = lancar(kServidor, {}, ambiente(pasta_), registro);
    if (pid < 0) {
        erro_ =
            QStringLiteral("Não foi possível iniciar %1: %2").arg(QLatin1String(kServidor), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limite) {
        int status = 0;
        // Tested before the port: a server that could not bind ends by itself, and whoever holds
        // the port could answer in its place. A result equal to pid also reaps the child, so no
        // kill follows.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            erro_ = QStringLiteral("O servidor Firebird de testes terminou ao iniciar na porta %1 (%2): %3")
                        .arg(porta)
                        .arg(WIFEXITED(status) ? QStringLiteral("saída %1").arg(WEXITSTATUS(status))
                                               : QStringLiteral("sinal %1").arg(WTERMSIG(status)))
                        .arg(ler(registro));
            return false;
        }
        if (atende(porta)) {
            // Set only once the port answers, so a failed attempt leaves ativo() false and parar()
            // with no process to signal.
            pid_ = pid;
            porta_ = porta;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Killed and reaped so that the next attempt does not share the folder with a leftover server.
    kill(pid, SIGKILL);
    esperar(pid);
    erro_ = QStringLiteral("O servidor Firebird de testes não atendeu na porta %1 em 20 segundos: %2").arg(porta).arg(ler(registro));
    return false;
}

bool ServidorFirebird::iniciar() {
    // The flag is set before the work, so a failed start is not repeated: later calls return the
    // same false and erro_ keeps the reason. A server ended by parar() is not started again
    // either.
    if (tentou_) return ativo();
    tentou_ = true;
    // the server is bound to the thread that starts it (it dies with it): only the main one lives as long as the process
    if (gettid() != getpid()) {
        erro_ = QStringLiteral("O servidor Firebird de testes deve ser iniciado pela thread principal do processo de testes.");
        return false;
    }
    if (!prepararPasta()) return false;
    // a port found free may be taken by someone else before the server binds it: try another
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        const int porta = portaLivre();
        if (porta <= 0) {
            erro_ = QStringLiteral("Nenhuma porta livre em 127.0.0.1 para o servidor de testes.");
            return false;
        }
        // Drops the reason of the previous attempt; after the third failure the last one remains.
        erro_.clear();
        if (iniciarNaPorta(porta)) return true;
    }
    return false;
}

void ServidorFirebird::parar() {
    if (pid_ > 0) {
        // the server ends within a fraction of a second; now and then it lets a TERM pass
        // unanswered, and its databases are the tests' own: after a short wait it is killed
        kill(pid_, SIGTERM);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        int status = 0;
        // 0 means the child still runs; once it has ended, this same call reaps it and the loop
        // stops.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limite) {
                kill(pid_, SIGKILL);
                esperar(pid_);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = 0;
    }
    // Comes after the server's end, because its open databases lie in this folder. It also clears
    // a folder whose preparation stopped halfway. The linked items lose only their links, not the
    // installation's files.
    if (!pasta_.isEmpty()) {
        QDir(pasta_).removeRecursively();
        pasta_.clear();
    }
}

kiv::db::ConfiguracaoConexao ServidorFirebird::configuracao(const QString& arquivo) const {
    kiv::db::ConfiguracaoConexao cfg;
    cfg.banco = QStringLiteral("127.0.0.1/%1:%2").arg(porta_).arg(QDir(pastaBancos()).filePath(arquivo));
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = senha_;
    return cfg;
}

kiv::db::ConfiguracaoConexao ServidorFirebird::novoBanco(bool comDemonstracao) {
    // A random name lets several tests and threads ask for databases at once; QFile::copy()
    // refuses to overwrite an existing file.
    const QString nome = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    const QString destino = QDir(pastaBancos()).filePath(nome);
    if (!QFile::copy(ModeloBanco(comDemonstracao), destino))
        throw std::runtime_error("não foi possível copiar o modelo de banco para o servidor de testes");
    // The copy inherits the template's permissions, and the server, running as the same user, must
    // be able to write to it.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return configuracao(nome);
}

}  // namespace kiv::teste
