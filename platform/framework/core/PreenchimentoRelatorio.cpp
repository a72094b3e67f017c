/*
 * Maps template names, in upper case so that case doesn't matter, to the functions that supply
 * their data. DadosRelatorio runs the function, if there is one, and appends the caller's data to
 * its answer.
 */
#include "PreenchimentoRelatorio.h"

#include <map>

namespace {

std::map<QString, TnPreenchedorRelatorio>& preenchedores() {
    static std::map<QString, TnPreenchedorRelatorio> m;
    return m;
}

}  // namespace

namespace Npqutil {

void RegistrarPreenchedor(const QString& modelo, TnPreenchedorRelatorio preenchedor) {
    preenchedores()[modelo.toUpper()] = std::move(preenchedor);
}
void RemoverPreenchedor(const QString& modelo) { preenchedores().erase(modelo.toUpper()); }
bool TemPreenchedor(const QString& modelo) { return preenchedores().count(modelo.toUpper()) > 0; }

TnDadosRelatorio DadosRelatorio(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos) {
    TnDadosRelatorio d;
    const auto it = preenchedores().find(modelo.toUpper());
    if (it != preenchedores().end()) d = it->second(variaveis);
    // Appended without removing duplicates, as the search stops at the first match: with TOTAL=10
    // from the filler and TOTAL=5 here, the template shows 10.
    for (const auto& v : variaveis) d.valores.push_back(v);  // the filler's values come first
    for (const auto& b : blocos) d.blocos.push_back(b);      // a name the filler answered is found there first
    return d;
}

QString PreencherModelo(const QString& texto, const TnDadosRelatorio& dados) { return PreencherRelatorio(texto, dados.valores, dados.blocos); }

}  // namespace Npqutil
