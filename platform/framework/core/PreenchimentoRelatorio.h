#pragma once
// Report data: a module library registers, per template name, a filler that turns the
// report's variables into values and row lists; the template repeats a section once per row
// of the list of that name (the block notation of Relatorios.h), sections nest, and every
// value is escaped so no value can change the document's markup. Filling is headless; the
// desktop's report port draws the result.
//
// Template notation (HTML), one for every report:
//     ${NOME}                     a value (rows first, then outer rows, then the variables)
//     ${#NOME} ... ${/NOME}       repeated per row of the list NOME
// A value missing everywhere is left empty; a section without rows disappears.
#include "Relatorios.h"

#include <functional>
#include <vector>

// What a filler answers: values and named row lists (rows of the same kind, nesting).
using TnDadosRelatorio = TnLinhaRelatorio;

using TnPreenchedorRelatorio = std::function<TnDadosRelatorio(const TnListaVariaveis& variaveis)>;

namespace Npqutil {
// Registers the filler of a template (names without regard to case); a second registration
// of one name replaces the first.
void RegistrarPreenchedor(const QString& modelo, TnPreenchedorRelatorio preenchedor);
void RemoverPreenchedor(const QString& modelo);
bool TemPreenchedor(const QString& modelo);
// The data of a report: its filler's answer (when the template has one), then the variables
// (they stay visible to the template; the filler's values come first), then the caller's
// row lists after the filler's.
TnDadosRelatorio DadosRelatorio(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos = {});
// The template text filled: sections repeated, values escaped (PreencherRelatorio).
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
