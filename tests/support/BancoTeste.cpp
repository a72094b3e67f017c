#include "BancoTeste.h"

#include "BancoDeDados.h"
#include "Nutildb.h"
#include "SchemaKiv.h"
#include "ServidorFirebirdTeste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>
#include <stdexcept>

namespace kiv::teste {

QString PastaTemporariaTestes() {
    QString base = QString::fromLocal8Bit(qgetenv("KIV_TEST_TMP"));
    if (base.isEmpty()) base = QDir::temp().filePath(QStringLiteral("kiv-testes"));
    QDir().mkpath(base);
    return base;
}

QString ModeloBanco(bool comDemonstracao) {
    const QString pasta = PastaTemporariaTestes();
    QString chave = kiv::schema::AssinaturaMigracoes();
    if (comDemonstracao) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(chave.toUtf8());
        for (const auto& s : kiv::schema::Demonstracao()) h.addData(s.texto.toUtf8());
        chave = QString::fromLatin1(h.result().toHex().left(16)) + QStringLiteral("-demo");
    }
    const QString caminho = QDir(pasta).filePath(QStringLiteral("modelo-%1.fdb").arg(chave));
    if (QFile::exists(caminho)) return caminho;
    QLockFile trava(caminho + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);
    if (!trava.lock()) throw std::runtime_error("não foi possível travar o modelo de banco de testes");
    if (QFile::exists(caminho)) return caminho;  // another test process made it meanwhile
    const QString temp = caminho + QStringLiteral(".tmp");
    QFile::remove(temp);
    {
        kiv::db::ConfiguracaoConexao cfg;
        cfg.banco = temp;
        auto aberto = kiv::db::AbrirBanco(cfg, kiv::schema::Migracoes(), true);
        if (comDemonstracao) kiv::db::Migracoes::Executar(*aberto.conexao, kiv::schema::Demonstracao());
    }
    if (!QFile::rename(temp, caminho)) throw std::runtime_error("não foi possível gravar o modelo de banco de testes");
    return caminho;
}

bool BancosNoServidor() { return qgetenv("KIV_TESTE_SERVIDOR") == "1"; }

BancoTeste::BancoTeste(bool comDemonstracao) {
    kiv::db::PrepararMotor();
    pasta_ = QDir(PastaTemporariaTestes()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(pasta_);
    if (BancosNoServidor()) {
        auto& servidor = ServidorFirebird::DoProcesso();
        if (!servidor.ativo())
            throw std::runtime_error("o servidor Firebird de testes não pôde ser iniciado: " + servidor.erro().toStdString());
        cfg_ = servidor.novoBanco(comDemonstracao);
    } else {
        cfg_.banco = QDir(pasta_).filePath(QStringLiteral("teste.fdb"));
        if (!QFile::copy(ModeloBanco(comDemonstracao), cfg_.banco)) throw std::runtime_error("não foi possível copiar o modelo de banco");
        QFile::setPermissions(cfg_.banco, QFile::ReadOwner | QFile::WriteOwner);
    }
    reabrir();
}

BancoTeste::~BancoTeste() {
    if (kiv::db::TnDMConexao::TemAtual() && &kiv::db::TnDMConexao::Atual() == con_.get()) kiv::db::TnDMConexao::DefinirAtual(nullptr);
    con_.reset();
    QDir(pasta_).removeRecursively();
}

void BancoTeste::reabrir() {
    if (con_ && kiv::db::TnDMConexao::TemAtual() && &kiv::db::TnDMConexao::Atual() == con_.get())
        kiv::db::TnDMConexao::DefinirAtual(nullptr);
    con_.reset();
    con_ = kiv::db::TnDMConexao::Conectar(cfg_);
    kiv::db::TnDMConexao::DefinirAtual(con_.get());
}

QString BancoTeste::caminhoNovo(const QString& nome) { return QDir(pasta_).filePath(nome); }

long long LinhasLidas(kiv::db::TnDMConexao& con, const QString& tabela) {
    const auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :t"),
                                        {{"t", tabela.toUpper()}});
    if (q->IsEmpty()) throw std::runtime_error("tabela desconhecida: " + tabela.toStdString());
    const int id = q->Fields(0).AsInteger();
    const auto l = con.anexo().leituras();
    long long n = 0;
    if (auto it = l.sequenciais.find(id); it != l.sequenciais.end()) n += it->second;
    if (auto it = l.porIndice.find(id); it != l.porIndice.end()) n += it->second;
    return n;
}

}  // namespace kiv::teste
