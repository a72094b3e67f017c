/*
 * Wraps the Firebird C API in three owners of engine handles: an attachment, a transaction on it
 * and a prepared statement in that transaction, each of which must outlive the next. A statement
 * is prepared and described once by its constructor; after that parameters are set, executar runs
 * it, proximo moves to a row and valor decodes a column of that row. Engine failures that are
 * reported go through falhar, which turns the status vector into an ErroBanco with a sentence for
 * the user. Process-wide counters and an optional profile per statement text are fed along the
 * way.
 */
#include "FbCliente.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include <ibase.h>

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace kiv::db {

namespace {

// Engine error codes that get a sentence of their own in mensagemPara; primeiroGds also looks for
// some of them behind the first code of a status vector.
constexpr long kGdsIoError = 335544344L;
constexpr long kGdsNetworkError = 335544721L;
constexpr long kGdsLogin = 335544472L;
constexpr long kGdsUniqueKey = 335544665L;
constexpr long kGdsNoDup = 335544349L;
constexpr long kGdsForeignKey = 335544466L;
constexpr long kGdsLockConflict = 335544345L;
constexpr long kGdsDeadlock = 335544336L;
constexpr long kGdsUpdateConflict = 335544451L;
constexpr long kGdsNotValid = 335544347L;
constexpr long kGdsStringTrunc = 335544914L;
constexpr long kGdsArithExcept = 335544321L;
constexpr long kGdsBadDbFormat = 335544323L;
constexpr long kGdsUnavailable = 335544375L;

// fb_interpret moves p along the vector and answers 0 at its end. Working on a copy of the pointer
// leaves status whole for the code lookups that falhar does next.
QString textoDoMotor(const ISC_STATUS* status) {
    QStringList partes;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p)) partes << QString::fromUtf8(buf);
    return partes.join(u"; ");
}

// Answers 0 when the vector holds no error. An update conflict arrives as 1, 335544336 (deadlock),
// 1, 335544451: the loop finds the second code at i = 2 and answers 335544451.
// OutroConfirmouDuranteAEspera tests for exactly that code, so answering the first one would end
// its retries.
long primeiroGds(const ISC_STATUS* status) {
    // the first error code of the vector, and the more specific second one for constraint errors
    if (status[0] == 1 && status[1]) {
        const long primeiro = status[1];
        for (int i = 2; status[i] != isc_arg_end && i < 20; i += 2) {
            if (status[i] == isc_arg_gds) {
                const long c = status[i + 1];
                if (c == kGdsUniqueKey || c == kGdsForeignKey || c == kGdsNotValid || c == kGdsStringTrunc || c == kGdsUpdateConflict ||
                    c == kGdsDeadlock || c == kGdsLockConflict)
                    return c;
            }
        }
        return primeiro;
    }
    return 0;
}

// The operating system's error code the engine passed along with an I/O error (0 when none).
long errnoDoMotor(const ISC_STATUS* status) {
    for (int i = 1; i < 20 && status[i] != isc_arg_end; i += 2)
        if (status[i] == isc_arg_unix) return long(status[i + 1]);
    return 0;
}

// Words an error for the user by its code. The three lock and conflict codes share one sentence;
// callers that must tell them apart use ErroBanco::gdscode(). A code not listed, 0 included, shows
// the engine's own text.
QString mensagemPara(long gds, const QString& banco, const QString& motor, long erroSistema) {
    switch (gds) {
    case kGdsIoError:
        if (erroSistema == EACCES || erroSistema == EPERM || erroSistema == EROFS)
            return QStringLiteral(
                       "Sem permissão para abrir o arquivo do banco de dados \"%1\". Verifique as permissões do arquivo e da pasta.")
                .arg(banco);
        return QStringLiteral("Não foi possível abrir o arquivo do banco de dados \"%1\". Verifique o caminho e as permissões.").arg(banco);
    case kGdsNetworkError:
    case kGdsUnavailable:
        return QStringLiteral(
                   "Não foi possível conectar ao servidor do banco de dados \"%1\". Verifique se o servidor Firebird está ativo e "
                   "acessível.")
            .arg(banco);
    case kGdsLogin: return QStringLiteral("Usuário ou senha inválidos para o banco de dados \"%1\".").arg(banco);
    case kGdsBadDbFormat: return QStringLiteral("O arquivo \"%1\" não é um banco de dados Firebird válido.").arg(banco);
    case kGdsUniqueKey:
    case kGdsNoDup: return QStringLiteral("Registro já existe: a chave informada está em uso.");
    case kGdsForeignKey:
        return QStringLiteral(
            "Operação recusada: o registro está relacionado a outros registros ou faz referência a um registro que não existe.");
    case kGdsLockConflict:
    case kGdsDeadlock:
    case kGdsUpdateConflict: return QStringLiteral("O registro está sendo alterado por outro usuário. Tente novamente em instantes.");
    case kGdsNotValid: return QStringLiteral("Valor inválido ou obrigatório não informado.");
    case kGdsStringTrunc:
    case kGdsArithExcept: return QStringLiteral("Valor excede o tamanho ou a capacidade do campo.");
    default:
        // the engine's own words tell the support what happened
        return motor.isEmpty() ? QStringLiteral("Erro no banco de dados.") : QStringLiteral("Erro no banco de dados: %1").arg(motor);
    }
}

// Never returns. It has to be called before the status vector is used for another engine call,
// since the text, the code and the SQL code are all read from it here. contexto, when given, goes
// in front of the sentence.
[[noreturn]] void falhar(const ISC_STATUS* status, const QString& banco, const QString& contexto = {}) {
    const QString motor = textoDoMotor(status);
    const long gds = primeiroGds(status);
    QString msg = mensagemPara(gds, banco, motor, errnoDoMotor(status));
    if (!contexto.isEmpty()) msg = contexto + QStringLiteral(": ") + msg;
    throw ErroBanco(msg, gds, int(isc_sqlcode(status)), motor);
}

// Builds the database parameter buffer.
class Dpb {
public:
    // The buffer starts with its version byte; after that each item is a tag, one length byte and
    // the value.
    Dpb() { b_.append(char(isc_dpb_version1)); }
    void texto(char tag, const QString& v) {
        // The length written is that of the UTF-8 bytes, not of the characters: "ção" counts 5.
        const QByteArray u = v.toUtf8();
        b_.append(tag);
        b_.append(char(u.size()));
        b_.append(u);
    }
    void inteiro(char tag, int v) {
        b_.append(tag);
        b_.append(char(4));
        // The engine expects the low byte first, whatever the machine's own order: 3 is written as
        // 3, 0, 0, 0.
        for (int i = 0; i < 4; ++i) b_.append(char((v >> (8 * i)) & 0xff));
    }
    const char* dados() const { return b_.constData(); }
    short tamanho() const { return short(b_.size()); }

private:
    QByteArray b_;
};

Dpb montarDpb(const ConfiguracaoConexao& cfg) {
    Dpb d;
    QString usuario = cfg.usuario;
    // Only a local file gets a default user. For a server without a configured user nothing is
    // sent, which leaves the client library to use its own ISC_USER.
    if (usuario.isEmpty() && cfg.embarcado()) usuario = QStringLiteral("SYSDBA");
    if (!usuario.isEmpty()) d.texto(char(isc_dpb_user_name), usuario);
    if (!cfg.senha.isEmpty()) d.texto(char(isc_dpb_password), cfg.senha);
    if (!cfg.papel.isEmpty()) d.texto(char(isc_dpb_sql_role_name), cfg.papel);
    // Text is converted with toUtf8 and fromUtf8 throughout, and the column sizes are worked out
    // for UTF8, so the connection's character set has to stay UTF8.
    d.texto(char(isc_dpb_lc_ctype), QStringLiteral("UTF8"));
    d.inteiro(char(isc_dpb_sql_dialect), 3);
    return d;
}

}  // namespace

// True for a local file. "servidor:/dados/kiv.fdb" has its colon at 8 and names a server;
// "/dados/kiv.fdb" has none and is local; "C:\kiv.fdb" has it at 1 followed by a backslash and is
// local. A one-letter host is taken for a server only when no slash or backslash follows its
// colon.
bool ConfiguracaoConexao::embarcado() const {
    // "host:path" or "host/port:path" names a server; a Windows drive letter ("C:\...")
    // or a plain path does not.
    const qsizetype p = banco.indexOf(u':');
    if (p <= 0) return true;
    if (p == 1 && banco.size() > 2 && (banco[2] == u'\\' || banco[2] == u'/')) return true;
    return false;
}

// The user's sentence goes to the base class alone, and once more with the engine's words in
// parentheses as the second text. Without a detail both texts are the same.
ErroBanco::ErroBanco(const QString& mensagem, long gdscode, int sqlcode, const QString& detalhe)
    : kiv::Erro(mensagem, (detalhe.isEmpty() ? mensagem : mensagem + QStringLiteral(" (") + detalhe + u')').toStdString()),
      detalhe_(detalhe),
      gdscode_(gdscode),
      sqlcode_(sqlcode) {}

// ---------------------------------------------------------------------------------------------
// Attachment

Anexo::~Anexo() {
    // The handle is 0 after a failed attach and after conferirTamanho has detached, so nothing is
    // detached twice. A failure here is dropped, as a destructor has no one to tell.
    if (h_) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &h_);
    }
}

std::unique_ptr<Anexo> Anexo::conectar(const ConfiguracaoConexao& cfg) {
    if (cfg.banco.trimmed().isEmpty()) throw ErroBanco(QStringLiteral("Nenhum banco de dados foi informado."));
    // The two file checks come before the attach so that a missing or unreadable file is told
    // apart in plain words. They apply to local files only: a server's path means nothing on this
    // machine.
    if (cfg.embarcado() && !QFileInfo::exists(cfg.banco))
        throw ErroBanco(QStringLiteral("O arquivo do banco de dados \"%1\" não existe.").arg(cfg.banco), kGdsIoError);
    if (cfg.embarcado() && !QFileInfo(cfg.banco).isReadable())
        throw ErroBanco(
            QStringLiteral("Sem permissão para abrir o arquivo do banco de dados \"%1\". Verifique as permissões do arquivo e da pasta.")
                .arg(cfg.banco),
            kGdsIoError);
    std::unique_ptr<Anexo> a(new Anexo);
    a->cfg_ = cfg;
    Dpb dpb = montarDpb(cfg);
    ISC_STATUS_ARRAY st;
    const QByteArray nome = cfg.banco.toUtf8();
    if (isc_attach_database(st, 0, nome.constData(), &a->h_, dpb.tamanho(), dpb.dados())) {
        // falhar throws and the unwinding destroys a; a zero handle keeps its destructor from
        // detaching something that was never attached.
        a->h_ = 0;
        falhar(st, cfg.banco);
    }
    if (cfg.embarcado()) a->conferirTamanho();
    return a;
}

InfoPaginas Anexo::paginas() {
    const char itens[] = {char(isc_info_page_size), char(fb_info_pages_used), char(isc_info_end)};
    char res[64];
    ISC_STATUS_ARRAY st;
    if (isc_database_info(st, &h_, short(sizeof itens), itens, short(sizeof res), res)) falhar(st, cfg_.banco);
    InfoPaginas info;
    // The answer is a row of items, each a tag, a two-byte length and a value of that length,
    // closed by isc_info_end. Stepping by the length passes over an item with another tag.
    for (const char* p = res; p < res + sizeof res && *p != isc_info_end;) {
        const char tag = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const long long v = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p), len);
        p += len;
        if (tag == isc_info_page_size)
            info.tamanhoPagina = v;
        else if (tag == char(fb_info_pages_used))
            info.usadas = v;
    }
    return info;
}

// Answers how many rows were read, keyed by table id, with sequential reads and reads through an
// index kept apart.
Anexo::Leituras Anexo::leituras() {
    const char itens[] = {char(isc_info_read_seq_count), char(isc_info_read_idx_count), char(isc_info_end)};
    std::vector<char> res(1 << 16);
    ISC_STATUS_ARRAY st;
    if (isc_database_info(st, &h_, short(sizeof itens), itens, short(res.size() - 1), res.data())) falhar(st, cfg_.banco);
    Leituras r;
    const char* fim = res.data() + res.size();
    // An item needs at least its three bytes of tag and length, so the loop stops when fewer are
    // left, at the end mark, or where the engine says the answer was cut.
    for (const char* p = res.data(); p + 3 <= fim && *p != isc_info_end && *p != isc_info_truncated;) {
        const char tag = *p++;
        const int len = int(isc_vax_integer(p, 2));
        p += 2;
        // Just two items were asked for, so a tag that is not the sequential count is the index
        // count.
        auto& mapa = tag == char(isc_info_read_seq_count) ? r.sequenciais : r.porIndice;
        // pairs of a table id (2 bytes) and its count (4 bytes)
        for (const char* q = p; q + 6 <= p + len; q += 6)
            mapa[int(isc_vax_integer(q, 2))] = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(q + 2), 4);
        p += len;
    }
    return r;
}

void Anexo::conferirTamanho() {
    // A file cut short (a copy interrupted, a full disk) still attaches: its first pages are
    // intact. The page inventory says how many pages the database uses; a file smaller than
    // that is damaged, and reading it would fail later, in the middle of some work.
    const InfoPaginas info = paginas();
    const long long tamanho = QFileInfo(cfg_.banco).size();
    // Without both figures there is nothing to compare, and the file is let through.
    if (info.tamanhoPagina <= 0 || info.usadas <= 0) return;
    // With pages of 16384 bytes and 100 of them in use, a file of 1600000 bytes holds 97 whole
    // pages and is refused. A file larger than the pages in use is accepted, as long as it is a
    // whole number of pages.
    const long long noArquivo = tamanho / info.tamanhoPagina;
    // the engine grows its file by whole pages: a part of a page is a cut
    if (noArquivo < info.usadas || tamanho % info.tamanhoPagina != 0) {
        ISC_STATUS_ARRAY st;
        // Detached and set to 0 before the throw, so that the destructor finds nothing left to do.
        isc_detach_database(st, &h_);
        h_ = 0;
        throw ErroBanco(QStringLiteral("O arquivo do banco de dados \"%1\" está danificado (cortado): ele tem %2 bytes, "
                                       "mas o banco usa %3 páginas de %4 bytes. Restaure uma cópia de segurança.")
                            .arg(cfg_.banco)
                            .arg(tamanho)
                            .arg(info.usadas)
                            .arg(info.tamanhoPagina),
                        kGdsBadDbFormat);
    }
}

std::unique_ptr<Anexo> Anexo::criar(const ConfiguracaoConexao& cfg) {
    if (cfg.banco.trimmed().isEmpty()) throw ErroBanco(QStringLiteral("Nenhum banco de dados foi informado."));
    // Only a local name can be checked from here; for a server it is the server that answers.
    if (cfg.embarcado() && QFileInfo::exists(cfg.banco))
        throw ErroBanco(QStringLiteral("O arquivo \"%1\" já existe; um banco de dados novo não é criado sobre ele.").arg(cfg.banco));
    // CREATE DATABASE takes its values as quoted literals, not as parameters, so a quote inside
    // one is doubled: d'agua becomes d''agua.
    auto aspas = [](const QString& s) { return QString(s).replace(u'\'', QStringLiteral("''")); };
    QString usuario = cfg.usuario.isEmpty() && cfg.embarcado() ? QStringLiteral("SYSDBA") : cfg.usuario;
    // Each piece receives its value in a single arg call of its own, so a %1 inside a path or
    // password is left as it is and not replaced by a later value.
    QString sql = QStringLiteral("CREATE DATABASE '%1'").arg(aspas(cfg.banco));
    if (!usuario.isEmpty()) sql += QStringLiteral(" USER '%1'").arg(aspas(usuario));
    if (!cfg.senha.isEmpty()) sql += QStringLiteral(" PASSWORD '%1'").arg(aspas(cfg.senha));
    sql += QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8");
    std::unique_ptr<Anexo> a(new Anexo);
    a->cfg_ = cfg;
    // CREATE DATABASE runs outside a transaction, hence the empty handle. On success the engine
    // leaves the new attachment in h_, so the object is connected without a separate attach.
    isc_tr_handle tr = 0;
    ISC_STATUS_ARRAY st;
    const QByteArray u = sql.toUtf8();
    if (isc_dsql_execute_immediate(st, &a->h_, &tr, 0, u.constData(), 3, nullptr)) {
        a->h_ = 0;
        // the statement carries the password: only the database name goes into the message
        falhar(st, cfg.banco, QStringLiteral("Não foi possível criar o banco de dados \"%1\"").arg(cfg.banco));
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// Transaction

namespace {
// Counted over the whole process, across attachments. The constructors add to them before they
// call the engine, so a failed start or prepare counts too.
std::atomic<long long> g_transacoes{0}, g_preparos{0};
}  // namespace

ContadoresMotor Contadores() { return {g_transacoes.load(), g_preparos.load()}; }

// ---------------------------------------------------------------------------------------------
// Statement profile: with KIV_PERFIL_SQL set (to a file name, or "-" for the error output), the
// process writes at its end, per statement text, how often it was prepared, run and fetched and
// the time each took, the costliest first. Off, it costs one test per call.

namespace {
// Totals of one statement text. linhas counts fetch calls on a cursor, including the one that
// finds the end: reading a select of 3 rows to its end adds 4.
struct PerfilComando {
    long long preparos = 0, execucoes = 0, linhas = 0;
    QString plano;
    std::chrono::nanoseconds tPreparo{0}, tExecucao{0}, tLeitura{0};
};

class PerfilSql {
public:
    static PerfilSql* ativo() {
        // Decided at the first call and kept: setting KIV_PERFIL_SQL later has no effect. The
        // object is never deleted, so it still exists when the exit handler writes it.
        static PerfilSql* p = qEnvironmentVariableIsEmpty("KIV_PERFIL_SQL") ? nullptr : new PerfilSql;
        return p;
    }
    // Runs `f` on the statement's counters under the profile's lock.
    template <class F>
    void com(const QString& sql, F&& f) {
        // The mutex is not recursive: f must not call com again, nor anything that ends a
        // MedidaSql.
        std::lock_guard<std::mutex> g(m_);
        f(mapa_[sql]);
    }

    void escrever() {
        std::lock_guard<std::mutex> g(m_);
        // Sorting needs a sequence, so the entries are copied out of the map first.
        std::vector<std::pair<QString, PerfilComando>> v(mapa_.begin(), mapa_.end());
        auto total = [](const PerfilComando& c) { return c.tPreparo + c.tExecucao + c.tLeitura; };
        std::sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return total(a.second) > total(b.second); });
        const QString destino = qEnvironmentVariable("KIV_PERFIL_SQL");
        FILE* f = destino == QLatin1String("-") ? stderr : std::fopen(destino.toLocal8Bit().constData(), "w");
        if (!f) return;
        auto ms = [](std::chrono::nanoseconds n) { return double(n.count()) / 1e6; };
        std::fprintf(f, "total_ms\tpreparos\tprep_ms\texecucoes\texec_ms\tlinhas\tleitura_ms\tsql\tplano\n");
        // simplified() turns tabs and line breaks into single blanks; without it a statement of
        // several lines would break the table of one row per statement. The text is cut at 400
        // characters, the plan is not.
        for (const auto& [sql, c] : v)
            std::fprintf(f, "%.1f\t%lld\t%.1f\t%lld\t%.1f\t%lld\t%.1f\t%s\t%s\n", ms(total(c)), c.preparos, ms(c.tPreparo), c.execucoes,
                         ms(c.tExecucao), c.linhas, ms(c.tLeitura), QString(sql).simplified().left(400).toUtf8().constData(),
                         c.plano.simplified().toUtf8().constData());
        if (f != stderr) std::fclose(f);
    }

private:
    PerfilSql() {
        // The handler calls ativo() only at exit, when its static pointer is set; calling it from
        // inside this constructor would enter that initialisation again.
        std::atexit([] { PerfilSql::ativo()->escrever(); });
    }
    std::mutex m_;
    std::unordered_map<QString, PerfilComando> mapa_;
};

// Adds the time since its start to one counter of a statement's profile when it ends.
class MedidaSql {
public:
    // The two member pointers choose which time and which count of the entry are fed. The text is
    // held by reference and has to outlive this object; the callers pass the statement's own copy.
    MedidaSql(const QString& sql, std::chrono::nanoseconds PerfilComando::*tempo, long long PerfilComando::*conta)
        : p_(PerfilSql::ativo()), sql_(sql), tempo_(tempo), conta_(conta) {
        if (p_) t0_ = std::chrono::steady_clock::now();
    }
    // Runs on every way out of the measured method, so a call that ended in an exception is
    // counted with its time as well.
    ~MedidaSql() {
        if (!p_) return;
        const auto d = std::chrono::steady_clock::now() - t0_;
        p_->com(sql_, [&](PerfilComando& c) {
            c.*tempo_ += std::chrono::duration_cast<std::chrono::nanoseconds>(d);
            ++(c.*conta_);
        });
    }

private:
    PerfilSql* p_;
    const QString& sql_;
    std::chrono::nanoseconds PerfilComando::*tempo_;
    long long PerfilComando::*conta_;
    std::chrono::steady_clock::time_point t0_;
};
}  // namespace

// Starts the transaction at once, from a parameter buffer. Instantaneo sees the data as of its
// start; otherwise each statement sees what is committed by then, and rec_version makes it read
// the last committed version of a row that another transaction is changing, instead of waiting for
// it.
Transacao::Transacao(Anexo& anexo, Isolamento iso, bool somenteLeitura) : anexo_(anexo), somenteLeitura_(somenteLeitura) {
    ++g_transacoes;
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(somenteLeitura ? isc_tpb_read : isc_tpb_write));
    if (iso == Isolamento::Instantaneo) {
        tpb.append(char(isc_tpb_concurrency));
    } else {
        tpb.append(char(isc_tpb_read_committed));
        tpb.append(char(isc_tpb_rec_version));
    }
    // The timeout below belongs to the wait mode, so both are set. It is written as a length of 4
    // and the seconds, low byte first: 15 seconds would be 15, 0, 0, 0.
    tpb.append(char(isc_tpb_wait));
    // a row locked by another workstation waits a little, then the user is told
    tpb.append(char(isc_tpb_lock_timeout));
    tpb.append(char(4));
    const int espera = kEsperaBloqueioSegundos;
    for (int i = 0; i < 4; ++i) tpb.append(char((espera >> (8 * i)) & 0xff));
    ISC_STATUS_ARRAY st;
    if (isc_start_transaction(st, &h_, 1, anexo_.handle(), short(tpb.size()), tpb.constData())) {
        h_ = 0;
        falhar(st, anexo_.configuracao().banco);
    }
}

// What was neither committed nor rolled back by now is undone. An error is dropped, because this
// may run while another exception passes.
Transacao::~Transacao() {
    if (h_) {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &h_);
    }
}

void Transacao::commit() {
    if (!h_) return;
    ISC_STATUS_ARRAY st;
    // When the commit fails the handle is kept, so rollback() or the destructor can still undo the
    // work. After a successful one a second call does nothing.
    if (isc_commit_transaction(st, &h_)) falhar(st, anexo_.configuracao().banco);
    h_ = 0;
}

void Transacao::rollback() {
    if (!h_) return;
    ISC_STATUS_ARRAY st;
    if (isc_rollback_transaction(st, &h_)) {
        // Here the handle is given up even on failure, unlike in commit(), so the destructor does
        // not try the rollback again.
        h_ = 0;
        falhar(st, anexo_.configuracao().banco);
    }
    h_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Statement

namespace {

// The memory of one parameter or column: the value's bytes and its null indicator, where -1 means
// null. The engine's descriptors point into both.
struct Area {
    std::vector<char> dados;
    short ind = 0;
};

// Gives a zeroed descriptor block with room for n values, at least one. sqln is that room; the
// engine writes the number really needed into sqld. The block comes from calloc and has to be
// released with std::free.
XSQLDA* alocarDa(int n) {
    const int k = n < 1 ? 1 : n;
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(k)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(k);
    return da;
}

// Indexed by the exponent, 0 to 18; the next power no longer fits 64 bits.
constexpr int64_t kPot10[] = {1LL,
                              10LL,
                              100LL,
                              1000LL,
                              10000LL,
                              100000LL,
                              1000000LL,
                              10000000LL,
                              100000000LL,
                              1000000000LL,
                              10000000000LL,
                              100000000000LL,
                              1000000000000LL,
                              10000000000000LL,
                              100000000000000LL,
                              1000000000000000LL,
                              10000000000000000LL,
                              100000000000000000LL,
                              1000000000000000000LL};

// 17 November 1858 gives 0 and 1 January 1970 gives 40587; earlier dates come out negative.
ISC_DATE codificarData(const QDate& d) {
    // days since 17 November 1858, the engine's day zero
    static const QDate zero(1858, 11, 17);
    return ISC_DATE(zero.daysTo(d));
}
QDate decodificarData(ISC_DATE v) {
    static const QDate zero(1858, 11, 17);
    return zero.addDays(v);
}
ISC_TIME codificarHora(const QTime& t) {
    // 1.5 seconds after midnight is 1500 ms and is stored as 15000.
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;  // tenths of a millisecond
}
// The engine's last digit is finer than QTime can hold and is dropped: 15007 reads as 1500 ms.
QTime decodificarHora(ISC_TIME v) { return QTime::fromMSecsSinceStartOfDay(int(v / 10)); }

}  // namespace

// The engine's side of a statement: its handle, the descriptors of parameters and columns with
// their memory, and how far the current run has been read.
struct Comando::Impl {
    Transacao& tr;
    QString sql;
    isc_stmt_handle stmt = 0;
    XSQLDA* entrada = nullptr;
    XSQLDA* saida = nullptr;
    std::vector<Area> areasEntrada;
    std::vector<Area> areasSaida;
    int tipoComando = 0;
    bool cursorAberto = false;
    bool linhaUnica = false;  // EXECUTE PROCEDURE answers with one row without a cursor
    bool linhaUnicaLida = false;

    explicit Impl(Transacao& t) : tr(t) {}
    // Also runs when the constructor of Comando throws halfway, since d_ is complete by then;
    // whatever was not yet allocated is still null and is skipped or harmless to free.
    ~Impl() {
        ISC_STATUS_ARRAY st;
        if (stmt) isc_dsql_free_statement(st, &stmt, DSQL_drop);
        std::free(entrada);
        std::free(saida);
    }
    const QString& banco() const { return tr.anexo().configuracao().banco; }

    // Gives every described value its own memory and links the descriptor to it. The vector gets
    // its final size first: growing it later would move the elements and leave sqldata and sqlind
    // pointing at freed memory.
    void prepararAreas(XSQLDA* da, std::vector<Area>& areas) {
        areas.resize(size_t(da->sqld));
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            Area& a = areas[size_t(i)];
            const int tipo = v.sqltype & ~1;
            size_t tam = size_t(v.sqllen);
            // A varying text carries its length in two bytes in front: VARCHAR(10) in UTF8 is
            // described with 40 bytes and gets 42.
            if (tipo == SQL_VARYING) tam += sizeof(short);
            if (tipo == SQL_NULL) tam = 1;
            a.dados.assign(tam < 1 ? 1 : tam, 0);
            v.sqldata = a.dados.data();
            v.sqltype = short(v.sqltype | 1);  // every value may be null
            a.ind = 0;
            v.sqlind = &a.ind;
        }
    }
};

// Prepares the statement and learns everything about it that the later calls need: columns,
// parameters and kind. The order matters, because the descriptors have to be complete before
// colunas_ is filled from them, and only then may prepararAreas alter their types.
Comando::Comando(Transacao& tr, const QString& sql) : d_(std::make_unique<Impl>(tr)) {
    ++g_preparos;
    d_->sql = sql;
    MedidaSql medida(d_->sql, &PerfilComando::tPreparo, &PerfilComando::preparos);
    ISC_STATUS_ARRAY st;
    if (isc_dsql_allocate_statement(st, tr.anexo().handle(), &d_->stmt)) falhar(st, d_->banco());
    d_->saida = alocarDa(16);
    const QByteArray u = sql.toUtf8();
    if (isc_dsql_prepare(st, tr.handle(), &d_->stmt, 0, u.constData(), 3, d_->saida)) falhar(st, d_->banco());
    // Sixteen columns are the first guess. A select of 20 leaves sqld at 20 and sqln at 16, so a
    // block of 20 is allocated and described again; the statement itself is not prepared twice.
    if (d_->saida->sqld > d_->saida->sqln) {
        const int n = d_->saida->sqld;
        std::free(d_->saida);
        d_->saida = alocarDa(n);
        if (isc_dsql_describe(st, &d_->stmt, 1, d_->saida)) falhar(st, d_->banco());
    }
    d_->entrada = alocarDa(16);
    // Preparing describes the columns only; the parameters need this call of their own, with the
    // same second attempt when there are more than 16.
    if (isc_dsql_describe_bind(st, &d_->stmt, 1, d_->entrada)) falhar(st, d_->banco());
    if (d_->entrada->sqld > d_->entrada->sqln) {
        const int n = d_->entrada->sqld;
        std::free(d_->entrada);
        d_->entrada = alocarDa(n);
        if (isc_dsql_describe_bind(st, &d_->stmt, 1, d_->entrada)) falhar(st, d_->banco());
    }

    // statement type
    char item = isc_info_sql_stmt_type;
    char res[16];
    if (isc_dsql_sql_info(st, &d_->stmt, 1, &item, sizeof res, res)) falhar(st, d_->banco());
    if (res[0] == isc_info_sql_stmt_type) {
        // The answer is the tag in byte 0, the length in bytes 1 and 2 and the value from byte 3.
        // The kind found here decides how executar runs the statement.
        const short len = short(isc_vax_integer(res + 1, 2));
        d_->tipoComando = int(isc_vax_integer(res + 3, len));
    }

    // columns: copy the descriptions before the areas change the types
    for (int i = 0; i < d_->saida->sqld; ++i) {
        const XSQLVAR& v = d_->saida->sqlvar[i];
        Coluna c;
        c.nome = QString::fromUtf8(v.aliasname, v.aliasname_length);
        // An expression without an alias, or a column the engine gives no alias for, falls back to
        // the plain column name.
        if (c.nome.isEmpty()) c.nome = QString::fromUtf8(v.sqlname, v.sqlname_length);
        c.relacao = QString::fromUtf8(v.relname, v.relname_length);
        // The engine counts decimal places as a negative power: NUMERIC(15,2) has sqlscale -2,
        // which gives escala 2.
        c.escala = -v.sqlscale;
        switch (v.sqltype & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: c.tipo = v.sqlscale < 0 ? TipoColuna::Decimal : TipoColuna::Inteiro; break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: c.tipo = TipoColuna::Flutuante; break;
        case SQL_TEXT:
        case SQL_VARYING:
            c.tipo = TipoColuna::Texto;
            // VARCHAR(60) is described with 240 bytes and gets tamanho 60. Binary text has one
            // byte a character, so the next line keeps its length undivided.
            c.tamanho = v.sqllen / 4;                     // UTF8: up to four bytes a character
            if (v.sqlsubtype == 1) c.tamanho = v.sqllen;  // OCTETS
            break;
        case SQL_TYPE_DATE: c.tipo = TipoColuna::Data; break;
        case SQL_TYPE_TIME: c.tipo = TipoColuna::Hora; break;
        case SQL_TIMESTAMP: c.tipo = TipoColuna::DataHora; break;
        case SQL_BLOB: c.tipo = v.sqlsubtype == 1 ? TipoColuna::BlobTexto : TipoColuna::BlobBinario; break;
        case SQL_BOOLEAN: c.tipo = TipoColuna::Booleano; break;
        default: c.tipo = TipoColuna::Nulo; break;
        }
        colunas_.push_back(c);
    }
    d_->prepararAreas(d_->saida, d_->areasSaida);
    d_->prepararAreas(d_->entrada, d_->areasEntrada);
    for (auto& a : d_->areasEntrada) a.ind = -1;  // unset parameters are null

    if (PerfilSql* p = PerfilSql::ativo())
        p->com(sql, [&](PerfilComando& c) {
            // One plan is kept per text, from the first prepare that yields one. A failure to get
            // it is passed over, since the statement itself works without it.
            if (!c.plano.isEmpty()) return;
            char itemPlano = isc_info_sql_get_plan;
            std::vector<char> buf(16384);
            if (!isc_dsql_sql_info(st, &d_->stmt, 1, &itemPlano, short(buf.size()), buf.data()) && buf[0] == isc_info_sql_get_plan)
                c.plano = QString::fromUtf8(buf.data() + 3, int(isc_vax_integer(buf.data() + 1, 2)));
        });
}

Comando::~Comando() = default;

int Comando::quantidadeParametros() const { return d_->entrada->sqld; }

// Tells whether rows can be read after executar. The engine reports INSERT … VALUES … RETURNING as
// a procedure call too, so a procedure kind counts when it has output columns.
bool Comando::ehConsulta() const {
    return d_->tipoComando == isc_info_sql_stmt_select || d_->tipoComando == isc_info_sql_stmt_select_for_upd ||
           (d_->tipoComando == isc_info_sql_stmt_exec_procedure && d_->saida->sqld > 0);
}

namespace {

QString descreverValor(const QVariant& v) {
    if (v.metaType().id() == qMetaTypeId<kiv::Decimal>()) return v.value<kiv::Decimal>().toString();
    return v.toString();
}

// The exact decimal a parameter value stands for, or nothing for a value that is not a number.
std::optional<kiv::Decimal> comoDecimal(const QVariant& v) {
    // The project's own number types are tested first because their type ids are given at run time
    // and cannot be case labels.
    const int id = v.metaType().id();
    if (id == qMetaTypeId<kiv::Decimal>()) return v.value<kiv::Decimal>();
    if (id == qMetaTypeId<kiv::Money>()) return v.value<kiv::Money>().toDecimal();
    if (id == qMetaTypeId<kiv::Decimal6>()) return v.value<kiv::Decimal6>().toDecimal();
    switch (id) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong: return kiv::Decimal(v.toLongLong(), 0);
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // An unsigned value above 9223372036854775807 would turn negative in the signed conversion
        // below; it is answered as not a number.
        if (v.toULongLong() > uint64_t(INT64_MAX)) return std::nullopt;
        return kiv::Decimal(v.toLongLong(), 0);
    case QMetaType::Bool: return kiv::Decimal(v.toBool() ? 1 : 0, 0);
    case QMetaType::QString:
    case QMetaType::QByteArray: return kiv::Decimal::parse(v.toString());
    default: return std::nullopt;  // doubles are refused: amounts never go through floating point
    }
}

[[noreturn]] void RecusarParametro(const QVariant& valor, int indice, const QString& porque) {
    // Parameters are numbered from 0 in the code and from 1 in the message.
    throw ErroBanco(
        QStringLiteral("Valor \"%1\" inválido para o parâmetro %2: %3.").arg(descreverValor(valor)).arg(indice + 1).arg(porque));
}

// SMALLINT, INTEGER, BIGINT and the NUMERIC/DECIMAL kept in them, at the column's scale.
void GravarInteiro(XSQLVAR& v, int tipo, const QVariant& valor, int indice) {
    auto dec = comoDecimal(valor);
    if (!dec) RecusarParametro(valor, indice, QStringLiteral("não é um número"));
    int64_t m;
    try {
        // Brings the value to the column's decimal places and takes it as a whole number: 12.34
        // for a NUMERIC(9,2), whose sqlscale is -2, is stored as 1234. A failure of that step is
        // turned into a refusal that names the parameter.
        m = dec->aEscala(-v.sqlscale);
    } catch (const std::exception&) {
        RecusarParametro(valor, indice, QStringLiteral("número grande demais"));
    }
    if (tipo == SQL_SHORT) {
        // Checked before the narrowing, which would otherwise store a wrong number without a word:
        // 40000 does not fit a SMALLINT, whose limit is 32767.
        if (m < INT16_MIN || m > INT16_MAX) RecusarParametro(valor, indice, QStringLiteral("fora da faixa do campo"));
        const short s = short(m);
        std::memcpy(v.sqldata, &s, sizeof s);
    } else if (tipo == SQL_LONG) {
        if (m < INT32_MIN || m > INT32_MAX) RecusarParametro(valor, indice, QStringLiteral("fora da faixa do campo"));
        const int32_t s = int32_t(m);
        std::memcpy(v.sqldata, &s, sizeof s);
    } else {
        std::memcpy(v.sqldata, &m, sizeof m);
    }
}

void GravarReal(XSQLVAR& v, int tipo, const QVariant& valor, int indice) {
    bool ok = false;
    // QVariant reports through ok whether the value could be converted, so a text that is no
    // number is refused instead of being stored as 0.
    const double dval = valor.toDouble(&ok);
    if (!ok) RecusarParametro(valor, indice, QStringLiteral("não é um número"));
    if (tipo == SQL_FLOAT) {
        const float f = float(dval);
        std::memcpy(v.sqldata, &f, sizeof f);
    } else {
        std::memcpy(v.sqldata, &dval, sizeof dval);
    }
}

void GravarTexto(XSQLVAR& v, int tipo, const QVariant& valor, int indice) {
    // Binary values go as they are, dates as ISO text such as 2024-03-05, and the rest as written
    // by descreverValor. The limit tested below is in bytes, so "Ação" needs 6.
    QByteArray u;
    if (valor.metaType().id() == QMetaType::QByteArray)
        u = valor.toByteArray();
    else if (valor.metaType().id() == QMetaType::QDate)
        u = valor.toDate().toString(Qt::ISODate).toUtf8();
    else
        u = descreverValor(valor).toUtf8();
    // the described area is the longest the engine accepts
    if (u.size() > v.sqllen) RecusarParametro(valor, indice, QStringLiteral("texto maior que o tamanho do campo"));
    if (tipo == SQL_TEXT) {
        // CHAR has a fixed length: the rest of the area is filled with blanks, which also clears
        // what a longer value of an earlier run left there. valor() takes trailing blanks off
        // again.
        std::memset(v.sqldata, ' ', size_t(v.sqllen));
        std::memcpy(v.sqldata, u.constData(), size_t(std::min<qsizetype>(u.size(), v.sqllen)));
        v.sqltype = short(SQL_TEXT | 1);
    } else {
        // VARCHAR needs no filling, as the two length bytes in front say how much of the area
        // counts.
        const short len = short(std::min<qsizetype>(u.size(), v.sqllen));
        std::memcpy(v.sqldata, &len, sizeof len);
        std::memcpy(v.sqldata + sizeof(short), u.constData(), size_t(len));
    }
}

void GravarData(XSQLVAR& v, const QVariant& valor, int indice) {
    // A date with time loses its time; anything that is not a date type is read as ISO text, so
    // 2024-02-30 is invalid and refused.
    QDate d;
    if (valor.metaType().id() == QMetaType::QDate)
        d = valor.toDate();
    else if (valor.metaType().id() == QMetaType::QDateTime)
        d = valor.toDateTime().date();
    else
        d = QDate::fromString(valor.toString(), Qt::ISODate);
    if (!d.isValid()) RecusarParametro(valor, indice, QStringLiteral("não é uma data"));
    const ISC_DATE x = codificarData(d);
    std::memcpy(v.sqldata, &x, sizeof x);
}

void GravarHora(XSQLVAR& v, const QVariant& valor, int indice) {
    // A date with time gives only its time of day; other values go through QVariant's own
    // conversion to a time.
    QTime t = valor.metaType().id() == QMetaType::QDateTime ? valor.toDateTime().time() : valor.toTime();
    if (!t.isValid()) RecusarParametro(valor, indice, QStringLiteral("não é uma hora"));
    const ISC_TIME x = codificarHora(t);
    std::memcpy(v.sqldata, &x, sizeof x);
}

void GravarDataHora(XSQLVAR& v, const QVariant& valor, int indice) {
    QDateTime dt;
    if (valor.metaType().id() == QMetaType::QDate)
        dt = QDateTime(valor.toDate(), QTime(0, 0));
    else if (valor.metaType().id() == QMetaType::QDateTime)
        dt = valor.toDateTime();
    else
        dt = QDateTime::fromString(valor.toString(), Qt::ISODate);
    if (!dt.isValid()) RecusarParametro(valor, indice, QStringLiteral("não é data e hora"));
    ISC_TIMESTAMP x;
    // Date and time are taken as the value shows them, with no conversion between time zones.
    x.timestamp_date = codificarData(dt.date());
    x.timestamp_time = codificarHora(dt.time());
    std::memcpy(v.sqldata, &x, sizeof x);
}

}  // namespace

// Stores one value, counted from 0, in the memory its descriptor points to, converted to the type
// the engine described. It stays there for later runs until it is set again, because executar
// clears nothing.
void Comando::definirParametro(int indice, const QVariant& valor) {
    if (indice < 0 || indice >= d_->entrada->sqld) throw ErroBanco(QStringLiteral("Parâmetro %1 não existe no comando.").arg(indice + 1));
    XSQLVAR& v = d_->entrada->sqlvar[indice];
    Area& a = d_->areasEntrada[size_t(indice)];
    if (valor.isNull() || !valor.isValid()) {
        // For null the indicator is enough; the bytes of an earlier value stay in the area and are
        // not looked at.
        a.ind = -1;
        return;
    }
    a.ind = 0;
    const int tipo = v.sqltype & ~1;
    switch (tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: GravarInteiro(v, tipo, valor, indice); break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: GravarReal(v, tipo, valor, indice); break;
    case SQL_TEXT:
    case SQL_VARYING: GravarTexto(v, tipo, valor, indice); break;
    case SQL_TYPE_DATE: GravarData(v, valor, indice); break;
    case SQL_TYPE_TIME: GravarHora(v, valor, indice); break;
    case SQL_TIMESTAMP: GravarDataHora(v, valor, indice); break;
    case SQL_BOOLEAN: {
        const char b = valor.toBool() ? 1 : 0;
        std::memcpy(v.sqldata, &b, 1);
        break;
    }
    // The content is sent to the engine now, inside the current transaction, and the parameter
    // receives only the blob's id. An empty value makes an empty blob, not a null.
    case SQL_BLOB: {
        const QByteArray bytes = valor.metaType().id() == QMetaType::QByteArray ? valor.toByteArray() : valor.toString().toUtf8();
        ISC_STATUS_ARRAY st;
        isc_blob_handle bh = 0;
        ISC_QUAD id;
        if (isc_create_blob2(st, d_->tr.anexo().handle(), d_->tr.handle(), &bh, &id, 0, nullptr)) falhar(st, d_->banco());
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            // A segment's length has to fit 16 bits, so the content goes in pieces of at most
            // 32767 bytes: 70000 bytes take three, the last of 4466.
            const unsigned short n = static_cast<unsigned short>(std::min<qsizetype>(bytes.size() - pos, 32767));
            if (isc_put_segment(st, &bh, n, bytes.constData() + pos)) {
                // A second status vector keeps the first error for falhar; cancelling with st
                // would overwrite it.
                ISC_STATUS_ARRAY st2;
                isc_cancel_blob(st2, &bh);
                falhar(st, d_->banco());
            }
            pos += n;
        }
        if (isc_close_blob(st, &bh)) falhar(st, d_->banco());
        std::memcpy(v.sqldata, &id, sizeof id);
        break;
    }
    case SQL_NULL:
        // "? IS NULL": the engine only wants the indicator
        break;
    default: RecusarParametro(valor, indice, QStringLiteral("tipo de parâmetro não suportado"));
    }
}

// Runs the statement with the parameters as they stand and may be called again and again on one
// prepared statement. What it leaves behind, an open cursor or a single row, is what proximo goes
// by.
void Comando::executar() {
    MedidaSql medida(d_->sql, &PerfilComando::tExecucao, &PerfilComando::execucoes);
    ISC_STATUS_ARRAY st;
    if (d_->cursorAberto) {
        // An earlier result not read to its end still has its cursor open, and the engine refuses
        // to open a second one. DSQL_close ends just the cursor; the statement stays prepared.
        isc_dsql_free_statement(st, &d_->stmt, DSQL_close);
        d_->cursorAberto = false;
    }
    d_->linhaUnica = false;
    d_->linhaUnicaLida = false;
    if (d_->tipoComando == isc_info_sql_stmt_exec_procedure && d_->saida->sqld > 0) {
        // The output row is written into the column areas by this very call, so there is nothing
        // to fetch later.
        if (isc_dsql_execute2(st, d_->tr.handle(), &d_->stmt, 1, d_->entrada, d_->saida)) falhar(st, d_->banco());
        d_->linhaUnica = true;
        return;
    }
    if (isc_dsql_execute(st, d_->tr.handle(), &d_->stmt, 1, d_->entrada)) falhar(st, d_->banco());
    if (ehConsulta()) d_->cursorAberto = true;
}

// Moves to the next row and answers whether there is one. The single row of a procedure is
// reported once and then no more. Before a run, after the last row, or for a statement without
// rows the answer is false.
bool Comando::proximo() {
    if (d_->linhaUnica) {
        if (d_->linhaUnicaLida) return false;
        d_->linhaUnicaLida = true;
        return true;
    }
    if (!d_->cursorAberto) return false;
    MedidaSql medida(d_->sql, &PerfilComando::tLeitura, &PerfilComando::linhas);
    ISC_STATUS_ARRAY st;
    const ISC_STATUS r = isc_dsql_fetch(st, &d_->stmt, 1, d_->saida);
    // 100 is the fetch's answer for no more rows. The cursor is closed at once, so further calls
    // answer false without asking the engine.
    if (r == 100) {
        isc_dsql_free_statement(st, &d_->stmt, DSQL_close);
        d_->cursorAberto = false;
        return false;
    }
    if (r) falhar(st, d_->banco());
    return true;
}

// Decodes a column of the current row into a type of its own. It expects a column index from 0 and
// a row that proximo has just answered true for, as the areas are overwritten by the next fetch.
// Null comes back as an empty QVariant.
QVariant Comando::valor(int coluna) const {
    const XSQLVAR& v = d_->saida->sqlvar[coluna];
    if (*v.sqlind == -1) return QVariant();
    const int tipo = v.sqltype & ~1;
    switch (tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        int64_t m = 0;
        if (tipo == SQL_SHORT) {
            short s;
            std::memcpy(&s, v.sqldata, sizeof s);
            m = s;
        } else if (tipo == SQL_LONG) {
            int32_t s;
            std::memcpy(&s, v.sqldata, sizeof s);
            m = s;
        } else
            std::memcpy(&m, v.sqldata, sizeof m);
        // Numbers with decimal places stay exact, with no floating point between: 1234 at sqlscale
        // -2 becomes the decimal 12.34.
        if (v.sqlscale < 0) return QVariant::fromValue(kiv::Decimal(m, -v.sqlscale));
        // A positive scale means the stored number left out zeros: 5 at scale 2 is 500.
        if (v.sqlscale > 0) m *= kPot10[v.sqlscale];
        return QVariant::fromValue<qlonglong>(m);
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, v.sqldata, sizeof f);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double f;
        std::memcpy(&f, v.sqldata, sizeof f);
        return f;
    }
    case SQL_TEXT: {
        QByteArray b(v.sqldata, v.sqllen);
        // Binary columns return before the trimming below, because a byte of value 32 at their end
        // is data.
        if (v.sqlsubtype == 1) return b;  // OCTETS
        QString s = QString::fromUtf8(b);
        // CHAR columns come padded with blanks up to their length
        qsizetype fim = s.size();
        while (fim > 0 && s[fim - 1] == u' ') --fim;
        s.truncate(fim);
        return s;
    }
    case SQL_VARYING: {
        // The length in front bounds the text, so trailing blanks that were stored are kept,
        // unlike for CHAR.
        short len;
        std::memcpy(&len, v.sqldata, sizeof len);
        QByteArray b(v.sqldata + sizeof(short), len);
        if (v.sqlsubtype == 1) return b;
        return QString::fromUtf8(b);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return decodificarData(x);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return decodificarHora(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return QDateTime(decodificarData(x.timestamp_date), decodificarHora(x.timestamp_time));
    }
    case SQL_BOOLEAN: return bool(*v.sqldata);
    case SQL_BLOB: {
        // The row holds only the blob's id; the content is fetched here through the statement's
        // transaction, which therefore has to be still open.
        ISC_QUAD id;
        std::memcpy(&id, v.sqldata, sizeof id);
        ISC_STATUS_ARRAY st;
        isc_blob_handle bh = 0;
        if (isc_open_blob2(st, d_->tr.anexo().handle(), d_->tr.handle(), &bh, &id, 0, nullptr)) falhar(st, d_->banco());
        QByteArray bytes;
        char buf[32768];
        for (;;) {
            unsigned short lidos = 0;
            const ISC_STATUS r = isc_get_segment(st, &bh, &lidos, sizeof buf, buf);
            // isc_segment means the buffer was filled before the segment ended; the next call
            // brings the rest, so both answers append and go on. The end of the blob is told by
            // isc_segstr_eof.
            if (r == 0 || r == isc_segment) {
                bytes.append(buf, lidos);
                continue;
            }
            if (r == isc_segstr_eof) break;
            // Closing uses a vector of its own, so that st still holds the reading error for
            // falhar.
            ISC_STATUS_ARRAY st2;
            isc_close_blob(st2, &bh);
            falhar(st, d_->banco());
        }
        isc_close_blob(st, &bh);
        if (v.sqlsubtype == 1) return QString::fromUtf8(bytes);
        return bytes;
    }
    default: return QVariant();
    }
}

// Answers how many rows the last run inserted, updated and deleted, taken together. The engine
// also counts the rows selected, which are left out: an UPDATE that finds and changes 3 rows
// answers 3, not 6.
long long Comando::linhasAfetadas() const {
    char item = isc_info_sql_records;
    char res[128];
    ISC_STATUS_ARRAY st;
    if (isc_dsql_sql_info(st, &d_->stmt, 1, &item, sizeof res, res)) falhar(st, d_->banco());
    if (res[0] != isc_info_sql_records) return 0;
    long long total = 0;
    // The counts are items nested inside one outer item, whose tag and length take the first three
    // bytes.
    const char* p = res + 3;
    while (*p != isc_info_end && p < res + sizeof res) {
        const char tag = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const long n = isc_vax_integer(p, len);
        p += len;
        if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count || tag == isc_info_req_delete_count) total += n;
    }
    return total;
}

namespace {
void (*avisoDesligamento)() = nullptr;
int confirmarDesligamento(const int motivo, const int, void*) {
    // Answering 0 lets the shutdown go on. Only one caused by a signal is held back; the one
    // encerrarMotor asks for has another reason and passes.
    if (motivo != fb_shutrsn_signal) return 0;
    if (avisoDesligamento) avisoDesligamento();
    return 1;  // refused: the program closes its work first
}
}  // namespace

void RecusarDesligamentoPorSinal(void (*aviso)()) {
    static std::once_flag once;
    // Set before the callback is registered, so that the first signal already finds it. A later
    // call replaces the notice while the registration stays single; with a null notice the
    // shutdown is still refused, just without telling anyone.
    avisoDesligamento = aviso;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY st;
        fb_shutdown_callback(st, confirmarDesligamento, fb_shut_confirmation, nullptr);
    });
}

void encerrarMotor() {
    static std::once_flag once;
    // Ends the engine for the whole process, once, however often it is asked. Work with the
    // database has to be over by then, since the client library takes no further calls.
    std::call_once(once, [] { fb_shutdown(0, fb_shutrsn_app_stopped); });
}

}  // namespace kiv::db
