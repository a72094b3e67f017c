/*
 * Stores users with salted password hashes, signs them in and tells whether the signed-in user
 * holds a right. GarantirAdministrador creates user 1 through CriarUsuario when no administrator
 * is on record. Entrar checks the password and sets the user on the connection, and PegarDireito
 * later takes the user from the current connection. The rights it reads stay in one shared cache,
 * which the functions that write users, passwords or grants empty, as does Entrar.
 */
#include "Direitos.h"

#include "Configuracao.h"
#include "EscopoTransacao.h"
#include "Nutildb.h"

#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>

using kiv::db::EscopoTransacao;
using kiv::db::TnDMConexao;

namespace {
// The rights of the signed-in user, read once per user and connection; any change of
// users or grants through this unit drops it.
struct CacheDireitos {
    // Only compared, never dereferenced. Together with banco and usuario it forms the key of the
    // cache.
    const TnDMConexao* con = nullptr;
    QString banco;
    // PegarDireito turns away codes of 0 or less before it looks here, so an emptied cache never
    // matches.
    int usuario = -1;
    bool administrador = false;
    QSet<QString> direitos;
};
CacheDireitos& cache() {
    static CacheDireitos c;
    return c;
}
void esquecer() { cache() = CacheDireitos{}; }
}  // namespace

namespace Ndireitos {

// PBKDF2 with HMAC-SHA256: each block is the XOR of a chain of MACs, and the joined blocks are cut
// to tamanho. For 40 bytes, two blocks of 32 are made and the last 24 bytes dropped.
QByteArray Pbkdf2Sha256(const QByteArray& senha, const QByteArray& sal, int iteracoes, int tamanho) {
    QByteArray saida;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, senha);
    for (quint32 bloco = 1; saida.size() < tamanho; ++bloco) {
        QByteArray contador(4, Qt::Uninitialized);
        // The standard numbers blocks from 1 and appends the number to the salt as four big-endian
        // bytes; another order would give different hashes.
        qToBigEndian(bloco, contador.data());
        // Clears the message but keeps the key, so one object serves the whole derivation.
        mac.reset();
        mac.addData(sal);
        mac.addData(contador);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first MAC is already in t; an iteracoes of 1 skips the loop.
        for (int i = 1; i < iteracoes; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j) t[j] = char(t[j] ^ u[j]);
        }
        saida += t;
    }
    return saida.left(tamanho);
}

QString GerarHashSenha(const QString& senha, int iteracoes) {
    if (senha.isEmpty()) throw kiv::Erro(QStringLiteral("A senha não pode ser vazia."));
    QByteArray sal(16, Qt::Uninitialized);
    // Four 32-bit values fill exactly the 16 bytes of the salt, so both numbers must change
    // together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sal.data()), 4);
    const QByteArray h = Pbkdf2Sha256(senha.toUtf8(), sal, iteracoes, 32);
    // Iterations and salt are stored beside the hash so that ConferirSenha can repeat the same
    // derivation. Base64 has no dollar sign, so the text splits back into exactly four parts.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iteracoes)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(h.toBase64()));
}

// Text that is not in the format of GerarHashSenha answers false instead of raising.
bool ConferirSenha(const QString& senha, const QString& guardado) {
    const QStringList p = guardado.split(u'$');
    if (p.size() != 4 || p[0] != QLatin1String("pbkdf2-sha256")) return false;
    bool ok = false;
    const int it = p[1].toInt(&ok);
    if (!ok || it < 1) return false;
    const QByteArray sal = QByteArray::fromBase64(p[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(p[3].toLatin1());
    // The length comes from the stored hash, not from a fixed 32.
    const QByteArray h = Pbkdf2Sha256(senha.toUtf8(), sal, it, int(esperado.size()));
    // An empty stored hash must fail here: the loop below would compare nothing and leave dif at
    // 0, which means a match.
    if (h.size() != esperado.size() || esperado.isEmpty()) return false;
    unsigned char dif = 0;  // constant time
    // Differences pile up without an early exit: bytes 0x41 and 0x43 leave 0x02 set whatever
    // follows.
    for (int i = 0; i < h.size(); ++i) dif |= static_cast<unsigned char>(h[i] ^ esperado[i]);
    return dif == 0;
}

void CriarUsuario(TnDMConexao& con, int codigo, const QString& nome, const QString& senha, bool administrador) {
    esquecer();
    // Done before the transaction opens, so the slow derivation does not hold it and an empty
    // password raises before anything is written.
    const QString hash = GerarHashSenha(senha);
    EscopoTransacao tr(con);
    auto q = Nutildb::ExecutarSQL(con, "SELECT COUNT(*) FROM USUARIO WHERE CODIGOUSUARIO = :c", {{"c", codigo}});
    // An existing USUARIO row keeps its name; nome serves only a new one.
    if (q->Fields(0).AsInteger() == 0)
        Nutildb::ExecuteCommand(con, "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (:c, :n)", {{"c", codigo}, {"n", nome}});
    // For a user who already has a password row this replaces the hash and the administrator flag
    // and makes the user active again.
    Nutildb::ExecuteCommand(con,
                            "UPDATE OR INSERT INTO USUARIOSENHA (CODIGOUSUARIO, SENHAHASH, ADMINISTRADOR, ATIVO) "
                            "VALUES (:c, :h, :a, '1') MATCHING (CODIGOUSUARIO)",
                            {{"c", codigo}, {"h", hash}, {"a", administrador ? "1" : "0"}});
    tr.Confirmar();
}

void AlterarSenha(TnDMConexao& con, int codigo, const QString& senha) {
    esquecer();
    // A result of 0 means that no password row has this code. The active and administrator flags
    // are left alone.
    if (Nutildb::ExecuteCommand(con, "UPDATE USUARIOSENHA SET SENHAHASH = :h WHERE CODIGOUSUARIO = :c",
                                {{"h", GerarHashSenha(senha)}, {"c", codigo}}) == 0)
        throw kiv::Erro(QStringLiteral("Usuário %1 não encontrado.").arg(codigo));
}

ESemSenhaInicial::ESemSenhaInicial() : kiv::Erro(QStringLiteral("Defina a senha inicial do administrador na configuração.")) {}

// Answers the reason for refusal, or an empty text when the password is accepted.
QString ConferirSenhaNova(const QString& senha) {
    // Six spaces would pass the length test below, so blank text is refused first.
    if (senha.trimmed().isEmpty()) return QStringLiteral("A senha não pode ficar em branco.");
    if (senha.size() < 6) return QStringLiteral("A senha deve ter pelo menos 6 caracteres.");
    return {};
}

bool ExisteAdministrador(TnDMConexao& con) {
    // ATIVO is not looked at, so an inactive administrator counts too.
    auto q = Nutildb::ExecutarSQL(con, "SELECT COUNT(*) FROM USUARIOSENHA WHERE ADMINISTRADOR = '1'");
    return q->Fields(0).AsInteger() > 0;
}

// Does nothing once an administrator exists, so it can be called repeatedly.
TnGarantiaAdministrador GarantirAdministrador(TnDMConexao& con) {
    TnGarantiaAdministrador r;
    if (ExisteAdministrador(con)) return r;
    // The environment variable wins; the settings are read only when it is empty, and only then is
    // there a line to remove afterwards.
    QString senha = qEnvironmentVariable("KIV_SENHA_ADMIN");
    const bool daConfiguracao = senha.isEmpty();
    if (daConfiguracao) senha = Nutilconfig::nConfig().Ler("Usuarios", "SenhaInicialAdministrador").toString();
    // Has its own type so that a caller can tell a missing password from a refused one.
    if (senha.isEmpty()) throw ESemSenhaInicial();
    if (const QString motivo = ConferirSenhaNova(senha); !motivo.isEmpty())
        throw kiv::Erro(QStringLiteral("A senha inicial do administrador dada na configuração foi recusada. %1").arg(motivo));
    auto nome = Nutildb::ExecutarSQL(con, "SELECT NOMEUSUARIO FROM USUARIO WHERE CODIGOUSUARIO = 1");
    CriarUsuario(con, 1, nome->IsEmpty() ? QStringLiteral("ADMINISTRADOR") : nome->Fields(0).AsString(), senha, true);
    r.criado = true;
    // Runs after CriarUsuario, so a failed creation leaves the password available for the next
    // attempt.
    if (daConfiguracao) {  // the clear text does not stay in the settings file
        const QString chave = QStringLiteral("Usuarios/SenhaInicialAdministrador");
        QString arquivo;
        {
            auto s = Nutilconfig::nConfig().Abrir();
            arquivo = s->fileName();
            s->remove(chave);
            s->sync();
        }
        // read the file again: a read-only file or folder keeps the line without telling
        if (QSettings(arquivo, QSettings::IniFormat).contains(chave))
            r.aviso = QStringLiteral(
                          "Não foi possível retirar a senha inicial do administrador do arquivo de configuração \"%1\": "
                          "ela continua lá em texto claro. Apague a linha SenhaInicialAdministrador desse arquivo.")
                          .arg(arquivo);
    }
    return r;
}

void Entrar(TnDMConexao& con, const QString& nome, const QString& senha) {
    esquecer();
    // The name is trimmed and compared without regard to case; inactive users are not found.
    auto q = Nutildb::ExecutarSQL(con,
                                  "SELECT U.CODIGOUSUARIO, U.NOMEUSUARIO, S.SENHAHASH FROM USUARIO U "
                                  "JOIN USUARIOSENHA S ON S.CODIGOUSUARIO = U.CODIGOUSUARIO "
                                  "WHERE UPPER(U.NOMEUSUARIO) = UPPER(:n) AND S.ATIVO = '1'",
                                  {{"n", nome.trimmed()}});
    // An unknown name and a wrong password give the same text, so the message does not reveal
    // which names exist.
    if (q->IsEmpty() || !ConferirSenha(senha, q->FieldByName("SENHAHASH").AsString()))
        throw kiv::Erro(QStringLiteral("Usuário ou senha inválidos."));
    con.DefinirUsuario(q->FieldByName("CODIGOUSUARIO").AsInteger(), q->FieldByName("NOMEUSUARIO").AsString());
}

void Conceder(TnDMConexao& con, int codigoUsuario, const QString& direito, int tag) {
    esquecer();
    // Granting the same right again updates its TAG instead of adding a row. The upper case
    // matches the lookup in PegarDireito.
    Nutildb::ExecuteCommand(con,
                            "UPDATE OR INSERT INTO USUARIODIREITO (CODIGOUSUARIO, DIREITO, TAG) VALUES (:c, :d, :t) "
                            "MATCHING (CODIGOUSUARIO, DIREITO)",
                            {{"c", codigoUsuario}, {"d", direito.toUpper()}, {"t", tag}});
}

void Revogar(TnDMConexao& con, int codigoUsuario, const QString& direito) {
    esquecer();
    // Revoking a right the user does not have deletes nothing and raises no error.
    Nutildb::ExecuteCommand(con, "DELETE FROM USUARIODIREITO WHERE CODIGOUSUARIO = :c AND DIREITO = :d",
                            {{"c", codigoUsuario}, {"d", direito.toUpper()}});
}

bool EhAdministrador(TnDMConexao& con, int codigoUsuario) {
    auto q = Nutildb::ExecutarSQL(con, "SELECT ADMINISTRADOR FROM USUARIOSENHA WHERE CODIGOUSUARIO = :c AND ATIVO = '1'",
                                  {{"c", codigoUsuario}});
    // A user without a password row, or an inactive one, is not an administrator.
    return !q->IsEmpty() && q->Fields(0).AsString() == QLatin1String("1");
}

}  // namespace Ndireitos

QString PegarDireito(const QString& direito) {
    // Without a current connection or a signed-in user the answer is "0", with no query made.
    if (!TnDMConexao::TemAtual()) return QStringLiteral("0");
    TnDMConexao& con = TnDMConexao::Atual();
    const int u = con.CodigoUsuario();
    if (u <= 0) return QStringLiteral("0");
    CacheDireitos& c = cache();
    if (c.con != &con || c.banco != con.Banco() || c.usuario != u) {
        // Filled apart and moved in at the end, so a query that raises cannot leave a half-read
        // set under a valid key.
        CacheDireitos novo{&con, con.Banco(), u, Ndireitos::EhAdministrador(con, u), {}};
        auto q = Nutildb::ExecutarSQL(con, "SELECT DIREITO FROM USUARIODIREITO WHERE CODIGOUSUARIO = :c", {{"c", u}});
        for (q->First(); !q->Eof(); q->Next()) novo.direitos.insert(q->Fields(0).AsString());
        c = std::move(novo);
    }
    // An administrator gets "8" for any name, even one never granted. For others, a grant stored
    // as VENDAS also answers a request for "vendas".
    return c.administrador || c.direitos.contains(direito.toUpper()) ? QStringLiteral("8") : QStringLiteral("0");
}
