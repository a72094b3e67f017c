#pragma once
// Report data: a module library registers, per template name, a filler that turns the
// report's variables into values and rows; the template repeats a marked block once per row
// of that block's name, blocks nest, and every value is escaped so no value can change the
// document's markup. Filling is headless; the desktop's report port draws the result.
//
// Template notation (HTML):
//     ${NOME}                                  a value (rows first, then outer rows, then the variables)
//     <!-- BLOCO NOME --> ... <!-- FIM NOME -->  repeated per row of the block NOME
// A value missing everywhere is left empty; a block without rows disappears.
#include "Relatorios.h"

#include <functional>
#include <vector>

struct TnDadosRelatorio {
    TnListaVariaveis valores;
    std::vector<std::pair<QString, std::vector<TnDadosRelatorio>>> blocos;

    void Valor(const QString& nome, const QString& valor) { valores.emplace_back(nome, valor); }
    // The rows of a block (created empty on first use).
    std::vector<TnDadosRelatorio>& Bloco(const QString& nome);
    const std::vector<TnDadosRelatorio>* Linhas(const QString& nome) const;
};

using TnPreenchedorRelatorio = std::function<TnDadosRelatorio(const TnListaVariaveis& variaveis)>;

namespace Npqutil {
// Registers the filler of a template (names without regard to case); a second registration
// of one name replaces the first.
void RegistrarPreenchedor(const QString& modelo, TnPreenchedorRelatorio preenchedor);
void RemoverPreenchedor(const QString& modelo);
bool TemPreenchedor(const QString& modelo);
// The data of a report: its filler's answer (the variables stay visible to the template), or
// the variables alone when the template has no filler.
TnDadosRelatorio DadosRelatorio(const QString& modelo, const TnListaVariaveis& variaveis);
// The template text filled: blocks repeated, values escaped.
QString PreencherModelo(const QString& texto, const TnDadosRelatorio& dados);
}  // namespace Npqutil

// Registers a filler while its library is loaded.
struct TnRegistradorPreenchedor {
    TnRegistradorPreenchedor(QString modelo, TnPreenchedorRelatorio f) : modelo_(std::move(modelo)) {
        Npqutil::RegistrarPreenchedor(modelo_, std::move(f));
    }
    ~TnRegistradorPreenchedor() { Npqutil::RemoverPreenchedor(modelo_); }
    TnRegistradorPreenchedor(const TnRegistradorPreenchedor&) = delete;
    TnRegistradorPreenchedor& operator=(const TnRegistradorPreenchedor&) = delete;

private:
    QString modelo_;
};
