#include "Nutildb.h"

#include "Arredondamento.h"

#include <QHash>
#include <QRegularExpression>

namespace kiv::db {

// ---------------------------------------------------------------------------------------------

int TnCampoSQL::AsInteger() const { return int(AsLargeInt()); }

qlonglong TnCampoSQL::AsLargeInt() const {
    if (IsNull()) return 0;
    if (valor_->metaType().id() == qMetaTypeId<kiv::Decimal>()) {
        return valor_->value<kiv::Decimal>().aEscala(0, kiv::Arredondamento::Truncar);
    }
    if (valor_->metaType().id() == QMetaType::QString) {
        bool ok = false;
        const qlonglong v = valor_->toString().trimmed().toLongLong(&ok);
        if (!ok && !valor_->toString().trimmed().isEmpty())
            throw ErroBanco(QStringLiteral("O campo %1 não contém um número inteiro: \"%2\".").arg(coluna_->nome, valor_->toString()));
        return v;
    }
    return valor_->toLongLong();
}

QString TnCampoSQL::AsString() const {
    if (IsNull()) return {};
    if (valor_->metaType().id() == qMetaTypeId<kiv::Decimal>()) return valor_->value<kiv::Decimal>().toString();
    if (valor_->metaType().id() == QMetaType::QDate) return valor_->toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor_->metaType().id() == QMetaType::QDateTime) return valor_->toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (valor_->metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(valor_->toByteArray());
    if (valor_->metaType().id() == QMetaType::Bool) return valor_->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return valor_->toString();
}

kiv::Decimal TnCampoSQL::AsDecimal() const {
    if (IsNull()) return {};
    if (valor_->metaType().id() == qMetaTypeId<kiv::Decimal>()) return valor_->value<kiv::Decimal>();
    if (valor_->metaType().id() == QMetaType::QString) {
        auto d = kiv::Decimal::parse(valor_->toString());
        if (!d) throw ErroBanco(QStringLiteral("O campo %1 não contém um número: \"%2\".").arg(coluna_->nome, valor_->toString()));
        return *d;
    }
    if (valor_->metaType().id() == QMetaType::Double)
        throw ErroBanco(QStringLiteral("O campo %1 é de ponto flutuante e não pode ser lido como valor exato.").arg(coluna_->nome));
    return kiv::Decimal(valor_->toLongLong(), 0);
}

kiv::Money TnCampoSQL::AsMoney() const { return kiv::Money::fromDecimal(AsDecimal()); }
kiv::Decimal6 TnCampoSQL::AsDecimal6() const { return kiv::Decimal6::fromDecimal(AsDecimal()); }

QDate TnCampoSQL::AsDate() const {
    if (IsNull()) return {};
    if (valor_->metaType().id() == QMetaType::QDateTime) return valor_->toDateTime().date();
    if (valor_->metaType().id() == QMetaType::QString) return QDate::fromString(valor_->toString(), Qt::ISODate);
    return valor_->toDate();
}

QDateTime TnCampoSQL::AsDateTime() const {
    if (IsNull()) return {};
    if (valor_->metaType().id() == QMetaType::QDate) return QDateTime(valor_->toDate(), QTime(0, 0));
    return valor_->toDateTime();
}

bool TnCampoSQL::AsBoolean() const {
    if (IsNull()) return false;
    if (valor_->metaType().id() == QMetaType::QString) {
        const QString s = valor_->toString().trimmed().toUpper();
        return s == u"1" || s == u"S" || s == u"T" || s == u"Y" || s == u"TRUE";
    }
    if (valor_->metaType().id() == qMetaTypeId<kiv::Decimal>()) return valor_->value<kiv::Decimal>().mantissa() != 0;
    return valor_->toBool();
}

QByteArray TnCampoSQL::AsBytes() const {
    if (IsNull()) return {};
    if (valor_->metaType().id() == QMetaType::QByteArray) return valor_->toByteArray();
    return valor_->toString().toUtf8();
}

// ---------------------------------------------------------------------------------------------

TnSQLQuery::TnSQLQuery(std::vector<Coluna> colunas, std::vector<std::vector<QVariant>> linhas)
    : colunas_(std::move(colunas)), linhas_(std::move(linhas)) {}

int TnSQLQuery::IndiceCampo(const QString& nome) const {
    if (const auto it = indicePorNome_.constFind(nome); it != indicePorNome_.constEnd()) return *it;
    int achado = -1;
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) {
            achado = int(i);
            break;
        }
    indicePorNome_.insert(nome, achado);
    return achado;
}

TnCampoSQL TnSQLQuery::FieldByName(const QString& nome) const {
    const int i = IndiceCampo(nome);
    if (i < 0) throw ErroBanco(QStringLiteral("Campo \"%1\" não encontrado no resultado da consulta.").arg(nome));
    return Fields(i);
}

TnCampoSQL TnSQLQuery::Fields(int indice) const {
    static const QVariant nulo;
    if (indice < 0 || indice >= FieldCount()) throw ErroBanco(QStringLiteral("Campo %1 não existe no resultado da consulta.").arg(indice));
    if (Eof()) return TnCampoSQL(&colunas_[size_t(indice)], &nulo);
    return TnCampoSQL(&colunas_[size_t(indice)], &linhas_[pos_][size_t(indice)]);
}

// ---------------------------------------------------------------------------------------------

SQLPosicional ConverterParametros(const QString& sql) {
    SQLPosicional r;
    r.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto ehInicioNome = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto ehNome = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // quoted text or identifier; doubled quotes stay inside
            const QChar q = c;
            r.sql += c;
            ++i;
            while (i < n) {
                r.sql += sql[i];
                if (sql[i] == q) {
                    if (i + 1 < n && sql[i + 1] == q) {
                        r.sql += sql[i + 1];
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') r.sql += sql[i++];
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype ate = fim < 0 ? n : fim + 2;
            r.sql += sql.mid(i, ate - i);
            i = ate;
            continue;
        }
        if (c == u':' && i + 1 < n && ehInicioNome(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && ehNome(sql[j])) ++j;
            r.nomes << sql.mid(i + 1, j - i - 1);
            r.sql += u'?';
            i = j;
            continue;
        }
        if (c == u'?') r.nomes << QString();
        r.sql += c;
        ++i;
    }
    return r;
}

namespace {

void vincular(Comando& cmd, const SQLPosicional& pos, const Parametros& params) {
    if (cmd.quantidadeParametros() != pos.nomes.size())
        throw ErroBanco(
            QStringLiteral("O comando espera %1 parâmetro(s) e %2 foram indicados.").arg(cmd.quantidadeParametros()).arg(pos.nomes.size()));
    int posicional = 0;
    for (int i = 0; i < pos.nomes.size(); ++i) {
        const QString& nome = pos.nomes[i];
        const Parametro* achado = nullptr;
        if (nome.isEmpty()) {
            int k = 0;
            for (const auto& p : params) {
                if (!p.nome.isEmpty()) continue;
                if (k++ == posicional) {
                    achado = &p;
                    break;
                }
            }
            ++posicional;
            if (!achado) throw ErroBanco(QStringLiteral("Falta o valor do parâmetro %1 do comando.").arg(i + 1));
        } else {
            for (const auto& p : params)
                if (p.nome.compare(nome, Qt::CaseInsensitive) == 0) {
                    achado = &p;
                    break;
                }
            if (!achado) throw ErroBanco(QStringLiteral("Falta o valor do parâmetro \"%1\" do comando.").arg(nome));
        }
        cmd.definirParametro(i, achado->valor);
    }
}

}  // namespace

}  // namespace kiv::db

namespace Nutildb {

using namespace kiv::db;

namespace {

// The positional form of a statement, converted once per text (a run writes the same few
// statements thousands of times); a bounded number of texts is kept per thread.
SQLPosicional Posicional(const QString& sql) {
    thread_local QHash<QString, SQLPosicional> convertidos;
    if (auto it = convertidos.constFind(sql); it != convertidos.constEnd()) return *it;
    if (convertidos.size() >= 512) convertidos.clear();
    return *convertidos.insert(sql, ConverterParametros(sql));
}

// The connection's statement of that text when it reuses them, or one prepared for this run.
class Preparado {
public:
    Preparado(TnDMConexao& con, Transacao& tr, const QString& sql) : cmd_(con.ComandoPreparado(tr, sql)) {
        if (!cmd_) {
            proprio_ = std::make_unique<Comando>(tr, sql);
            cmd_ = proprio_.get();
        }
    }
    Comando& operator*() { return *cmd_; }

private:
    std::unique_ptr<Comando> proprio_;
    Comando* cmd_;
};

}  // namespace

std::unique_ptr<TnSQLQuery> ExecutarSQL(TnDMConexao& con, const QString& sql, const Parametros& params) {
    std::unique_ptr<TnSQLQuery> resultado;
    const SQLPosicional pos = Posicional(sql);  // a copy: shares the kept text
    con.Executar([&](Transacao& tr) {
        Preparado p(con, tr, pos.sql);
        Comando& cmd = *p;
        vincular(cmd, pos, params);
        cmd.executar();
        std::vector<std::vector<QVariant>> linhas;
        const int n = int(cmd.colunas().size());
        while (cmd.proximo()) {
            std::vector<QVariant> linha;
            linha.reserve(size_t(n));
            for (int i = 0; i < n; ++i) linha.push_back(cmd.valor(i));
            linhas.push_back(std::move(linha));
        }
        resultado = std::make_unique<TnSQLQuery>(cmd.colunas(), std::move(linhas));
    });
    return resultado;
}

std::unique_ptr<TnSQLQuery> ExecutarSQL(const QString& sql, const Parametros& params) {
    return ExecutarSQL(TnDMConexao::Atual(), sql, params);
}

long long ExecuteCommand(TnDMConexao& con, const QString& sql, const Parametros& params) {
    long long n = 0;
    const SQLPosicional pos = Posicional(sql);  // a copy: shares the kept text
    con.Executar([&](Transacao& tr) {
        Preparado p(con, tr, pos.sql);
        Comando& cmd = *p;
        vincular(cmd, pos, params);
        cmd.executar();
        n = cmd.linhasAfetadas();
    });
    return n;
}

long long ExecuteCommand(const QString& sql, const Parametros& params) { return ExecuteCommand(TnDMConexao::Atual(), sql, params); }

long long InserirLinhas(TnDMConexao& con, const QString& tabela, const QStringList& colunas,
                        const std::vector<std::vector<QVariant>>& linhas, int bloco) {
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!nome.match(tabela).hasMatch()) throw ErroBanco(QStringLiteral("Nome de tabela inválido: %1.").arg(tabela));
    for (const QString& c : colunas)
        if (!nome.match(c).hasMatch()) throw ErroBanco(QStringLiteral("Nome de coluna inválido: %1.").arg(c));
    if (colunas.isEmpty()) throw ErroBanco(QStringLiteral("Nenhuma coluna a inserir em %1.").arg(tabela));
    if (bloco < 1) bloco = 1;
    const int n = int(colunas.size());
    for (const auto& l : linhas)
        if (int(l.size()) != n)
            throw ErroBanco(QStringLiteral("Uma linha a inserir em %1 tem %2 valor(es) para %3 coluna(s).").arg(tabela).arg(l.size()).arg(n));
    const QString insercao = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(tabela, colunas.join(QStringLiteral(", ")));
    // one row: a plain INSERT with positional parameters
    QStringList marcas;
    for (int c = 0; c < n; ++c) marcas << QStringLiteral("?");
    const QString umaLinha = insercao + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    // `bloco` rows: the block's parameters P<row>_<column>, each of its column's type
    QString emBloco;
    if (bloco > 1) {
        QStringList declaracoes, corpo;
        for (int r = 0; r < bloco; ++r) {
            QStringList valores;
            for (int c = 0; c < n; ++c) {
                declaracoes << QStringLiteral("P%1_%2 TYPE OF COLUMN %3.%4 = ?").arg(r).arg(c).arg(tabela, colunas[c]);
                valores << QStringLiteral(":P%1_%2").arg(r).arg(c);
            }
            corpo << insercao + valores.join(QStringLiteral(", ")) + QStringLiteral(");");
        }
        emBloco = QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2 END").arg(declaracoes.join(QStringLiteral(", ")), corpo.join(u' '));
    }
    con.Executar([&](Transacao& tr) {
        auto rodar = [&](const QString& sql, size_t primeira, int quantas) {
            Preparado p(con, tr, sql);
            Comando& cmd = *p;
            int k = 0;
            for (int r = 0; r < quantas; ++r)
                for (const QVariant& v : linhas[primeira + size_t(r)]) cmd.definirParametro(k++, v);
            cmd.executar();
        };
        size_t i = 0;
        if (bloco > 1)
            for (; i + size_t(bloco) <= linhas.size(); i += size_t(bloco)) rodar(emBloco, i, bloco);
        for (; i < linhas.size(); ++i) rodar(umaLinha, i, 1);
    });
    return (long long)linhas.size();
}

long long ExecutarSQLDireto(TnDMConexao& con, const QString& sql) {
    long long n = 0;
    con.Executar([&](Transacao& tr) {
        Comando cmd(tr, sql);
        if (cmd.quantidadeParametros() > 0) throw ErroBanco(QStringLiteral("Um comando direto não recebe parâmetros."));
        cmd.executar();
        n = cmd.linhasAfetadas();
    });
    return n;
}

long long ExecutarSQLDireto(const QString& sql) { return ExecutarSQLDireto(TnDMConexao::Atual(), sql); }

}  // namespace Nutildb
