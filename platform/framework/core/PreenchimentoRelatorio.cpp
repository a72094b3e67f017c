#include "PreenchimentoRelatorio.h"

#include <QRegularExpression>
#include <map>

std::vector<TnDadosRelatorio>& TnDadosRelatorio::Bloco(const QString& nome) {
    for (auto& [n, linhas] : blocos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return linhas;
    blocos.emplace_back(nome, std::vector<TnDadosRelatorio>{});
    return blocos.back().second;
}

const std::vector<TnDadosRelatorio>* TnDadosRelatorio::Linhas(const QString& nome) const {
    for (const auto& [n, linhas] : blocos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return &linhas;
    return nullptr;
}

namespace {

std::map<QString, TnPreenchedorRelatorio>& preenchedores() {
    static std::map<QString, TnPreenchedorRelatorio> m;
    return m;
}

using Escopos = std::vector<const TnDadosRelatorio*>;  // innermost first

QString valor(const QString& nome, const Escopos& escopos) {
    for (const auto* e : escopos)
        for (const auto& [n, v] : e->valores)
            if (n.compare(nome, Qt::CaseInsensitive) == 0) return v.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return {};
}

QString substituir(QStringView texto, const Escopos& escopos) {
    static const QRegularExpression re(QStringLiteral("\\$\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\}"));
    QString saida;
    qsizetype desde = 0;
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        saida += texto.mid(desde, m.capturedStart() - desde);
        saida += valor(m.captured(1), escopos);
        desde = m.capturedEnd();
    }
    saida += texto.mid(desde);
    return saida;
}

QString expandir(QStringView texto, const Escopos& escopos) {
    static const QRegularExpression inicio(QStringLiteral("<!--\\s*BLOCO\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*-->"));
    QString saida;
    qsizetype pos = 0;
    while (true) {
        const auto m = inicio.match(texto, pos);
        if (!m.hasMatch()) {
            saida += substituir(texto.mid(pos), escopos);
            return saida;
        }
        saida += substituir(texto.mid(pos, m.capturedStart() - pos), escopos);
        const QString nome = m.captured(1);
        const QRegularExpression fim(QStringLiteral("<!--\\s*FIM\\s+%1\\s*-->").arg(QRegularExpression::escape(nome)),
                                     QRegularExpression::CaseInsensitiveOption);
        const auto f = fim.match(texto, m.capturedEnd());
        const qsizetype fimInicio = f.hasMatch() ? f.capturedStart() : texto.size();
        const QStringView corpo = texto.mid(m.capturedEnd(), fimInicio - m.capturedEnd());
        const std::vector<TnDadosRelatorio>* linhas = nullptr;
        for (const auto* e : escopos)
            if ((linhas = e->Linhas(nome))) break;
        if (linhas)
            for (const auto& linha : *linhas) {
                Escopos dentro{&linha};
                dentro.insert(dentro.end(), escopos.begin(), escopos.end());
                saida += expandir(corpo, dentro);
            }
        pos = f.hasMatch() ? f.capturedEnd() : texto.size();
    }
}

}  // namespace

namespace Npqutil {

void RegistrarPreenchedor(const QString& modelo, TnPreenchedorRelatorio preenchedor) {
    preenchedores()[modelo.toUpper()] = std::move(preenchedor);
}
void RemoverPreenchedor(const QString& modelo) { preenchedores().erase(modelo.toUpper()); }
bool TemPreenchedor(const QString& modelo) { return preenchedores().count(modelo.toUpper()) > 0; }

TnDadosRelatorio DadosRelatorio(const QString& modelo, const TnListaVariaveis& variaveis) {
    TnDadosRelatorio d;
    const auto it = preenchedores().find(modelo.toUpper());
    if (it != preenchedores().end()) d = it->second(variaveis);
    for (const auto& v : variaveis) d.valores.push_back(v);  // the filler's values come first
    return d;
}

QString PreencherModelo(const QString& texto, const TnDadosRelatorio& dados) { return expandir(texto, {&dados}); }

}  // namespace Npqutil
