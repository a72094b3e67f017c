#include "Migracoes.h"

#include "EscopoTransacao.h"
#include "Nutildb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>

namespace kiv::db {

QStringList DividirScript(const QString& texto) {
    QStringList comandos;
    QString terminador = QStringLiteral(";");
    QString atual;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    auto fechar = [&] {
        const QString c = atual.trimmed();
        atual.clear();
        if (c.isEmpty()) return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
        if (auto m = setTerm.match(c); m.hasMatch()) {
            terminador = m.captured(1);
            return;
        }
        static const QRegularExpression ignorar(
            QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|LIST|BAIL|WARNINGS|STATS|HEADING|COUNT)\\b.*)$"),
            QRegularExpression::CaseInsensitiveOption);
        if (ignorar.match(c).hasMatch()) return;  // isql housekeeping; the runner owns the transaction
        comandos << c;
    };
    while (i < n) {
        const QChar c = texto[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype inicio = i;
            ++i;
            while (i < n) {
                if (texto[i] == c) {
                    if (i + 1 < n && texto[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            atual += texto.mid(inicio, i - inicio);
            continue;
        }
        if (c == u'-' && i + 1 < n && texto[i + 1] == u'-') {
            while (i < n && texto[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && texto[i + 1] == u'*') {
            const qsizetype fim = texto.indexOf(QStringLiteral("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
            atual += u' ';
            continue;
        }
        if (texto.mid(i, terminador.size()) == terminador) {
            i += terminador.size();
            fechar();
            continue;
        }
        atual += c;
        ++i;
    }
    fechar();
    return comandos;
}

std::vector<Script> LerScripts(const QString& pasta) {
    QDir dir(pasta);
    if (!dir.exists()) throw ErroBanco(QStringLiteral("A pasta de scripts \"%1\" não existe.").arg(pasta));
    static const QRegularExpression nome(QStringLiteral("^(\\d+)_.*\\.sql$"), QRegularExpression::CaseInsensitiveOption);
    std::map<int, Script> porVersao;
    for (const QString& arq : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        auto m = nome.match(arq);
        if (!m.hasMatch()) continue;
        Script s;
        s.versao = m.captured(1).toInt();
        s.nome = arq;
        QFile f(dir.filePath(arq));
        if (!f.open(QIODevice::ReadOnly)) throw ErroBanco(QStringLiteral("Não foi possível ler o script \"%1\".").arg(arq));
        s.texto = QString::fromUtf8(f.readAll());
        if (porVersao.count(s.versao))
            throw ErroBanco(
                QStringLiteral("Dois scripts com o número %1: \"%2\" e \"%3\".").arg(s.versao).arg(porVersao[s.versao].nome, arq));
        porVersao[s.versao] = s;
    }
    std::vector<Script> r;
    for (auto& [v, s] : porVersao) r.push_back(s);
    return r;
}

namespace {
const QString kTabela = QStringLiteral("KIV_VERSAO_SCHEMA");

bool temTabelaVersao(TnDMConexao& con) {
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n"),
                                  {{QStringLiteral("n"), kTabela}});
    return q->Fields(0).AsInteger() > 0;
}

void rodar(TnDMConexao& con, const Script& s) {
    const QStringList comandos = DividirScript(s.texto);
    for (int i = 0; i < comandos.size(); ++i) {
        try {
            Nutildb::ExecutarSQLDireto(con, comandos[i]);
        } catch (const ErroBanco& e) {
            throw ErroBanco(QStringLiteral("Script \"%1\", comando %2: %3").arg(s.nome).arg(i + 1).arg(e.mensagem()), e.gdscode(),
                            e.sqlcode(), e.detalhe() + QStringLiteral(" -- ") + comandos[i].left(200));
        }
    }
}
}  // namespace

int Migracoes::VersaoAtual(TnDMConexao& con) {
    if (!temTabelaVersao(con)) return 0;
    auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT MAX(VERSAO) FROM KIV_VERSAO_SCHEMA"));
    return q->Fields(0).AsInteger();
}

int Migracoes::Aplicar(TnDMConexao& con, const std::vector<Script>& scripts, const Progresso& progresso) {
    if (con.InTransaction()) throw ErroBanco(QStringLiteral("A atualização do banco de dados não pode rodar dentro de outra transação."));
    if (!temTabelaVersao(con)) {
        Nutildb::ExecutarSQLDireto(con,
                                   QStringLiteral("CREATE TABLE KIV_VERSAO_SCHEMA (VERSAO INTEGER NOT NULL PRIMARY KEY, "
                                                  "NOME VARCHAR(200) NOT NULL, APLICADO_EM TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL)"));
    }
    auto feitas = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT VERSAO FROM KIV_VERSAO_SCHEMA"));
    QSet<int> aplicadas;
    for (feitas->First(); !feitas->Eof(); feitas->Next()) aplicadas.insert(feitas->Fields(0).AsInteger());
    int total = 0;
    for (const auto& s : scripts) total += aplicadas.contains(s.versao) ? 0 : 1;
    int n = 0;
    for (const auto& s : scripts) {
        if (aplicadas.contains(s.versao)) continue;
        if (progresso) progresso(n, total, s.nome);
        EscopoTransacao tr(con);
        rodar(con, s);
        Nutildb::ExecuteCommand(con, QStringLiteral("INSERT INTO KIV_VERSAO_SCHEMA (VERSAO, NOME) VALUES (:v, :n)"),
                                {{QStringLiteral("v"), s.versao}, {QStringLiteral("n"), s.nome}});
        tr.Confirmar();
        ++n;
    }
    if (progresso) progresso(n, total, QString());
    return n;
}

void Migracoes::Executar(TnDMConexao& con, const std::vector<Script>& scripts, const Progresso& progresso) {
    EscopoTransacao tr(con);
    int n = 0;
    for (const auto& s : scripts) {
        if (progresso) progresso(n++, int(scripts.size()), s.nome);
        rodar(con, s);
    }
    tr.Confirmar();
    if (progresso) progresso(int(scripts.size()), int(scripts.size()), QString());
}

}  // namespace kiv::db
