#pragma once
// Report variables and the report engine as a port.
//
// Variables: names compared without regard to case, kept in the order first written;
// writing the empty text removes a name. A report started through ShowReport receives
// the caller's variables, then those of the report data model, then the shared list
// (the earlier one wins for a name).

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

using TnListaVariaveis = std::vector<std::pair<QString, QString>>;

class TnVariaveis {
public:
    void Definir(const QString& nome, const QString& valor);
    QString Valor(const QString& nome) const;  // empty when missing
    bool Contem(const QString& nome) const;
    void Limpar() { v_.clear(); }
    const TnListaVariaveis& Itens() const { return v_; }

private:
    TnListaVariaveis v_;
};

// The report data model (nDMDBXDataModel) and its variables.
class TnDMDBXDataModel {
public:
    QString ExternalVar(const QString& nome) const { return variaveis.Valor(nome); }
    void SetExternalVar(const QString& nome, const QString& valor) { variaveis.Definir(nome, valor); }
    TnVariaveis variaveis;
};
TnDMDBXDataModel& nDMDBXDataModel();
// The company the selection wrote into the report variable "pCodigoEscrit" (0 when it holds no
// positive integer).
int EmpresaDaSelecao();

namespace Nutildb {
// The framework's shared variable list (report-header variables).
TnVariaveis& FExternalVar();
}  // namespace Nutildb

struct TnOpcoesRelatorio {
    bool imprimir = false;  // preview by default
};

// Repeating blocks of a report: named lists of rows, the one block mechanism of the
// report engine. A template section "${#NOME} ... ${/NOME}" is written once per row of the
// list NOME; inside it a placeholder takes the row's value first, then the one of the
// enclosing row, then the report's variables; a row may hold lists of its own for nested
// sections (the lines of a receipt). A section without a list is left out. The caller of
// ShowReport passes lists, and a template's registered filler (PreenchimentoRelatorio.h)
// answers them.
struct TnLinhaRelatorio;
using TnBlocosRelatorio = std::vector<std::pair<QString, std::vector<TnLinhaRelatorio>>>;
struct TnLinhaRelatorio {
    using Lista = std::vector<TnLinhaRelatorio>;
    TnListaVariaveis valores;
    TnBlocosRelatorio blocos;

    void Valor(const QString& nome, const QString& valor) { valores.emplace_back(nome, valor); }
    // The rows of a list (names without regard to case; created empty on first use).
    Lista& Bloco(const QString& nome);
    // The rows of a list; null when the row has none of that name.
    const Lista* Linhas(const QString& nome) const;
};

// The template's text with its sections repeated and its placeholders filled, each value
// escaped for HTML (a value can never change the document's markup; a line break becomes
// "<br>"); a placeholder without a value is left empty. An unclosed section raises
// "Seção ${#NOME} sem fim no relatório.".
QString PreencherRelatorio(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos = {});

class INRelatorios {
public:
    virtual ~INRelatorios() = default;
    virtual void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) = 0;
    // A report with repeating blocks; a port without them ignores the blocks.
    virtual void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos,
                         const TnOpcoesRelatorio& opcoes) {
        Iniciar(modelo, variaveis, opcoes);
    }
};

// Tests: keeps every report started, with its merged variables. With
// `exigirModelo` the template must exist in the report folders (LocalizarRelatorio).
class TnRelatoriosGravados : public INRelatorios {
public:
    struct Chamada {
        QString modelo;
        TnListaVariaveis variaveis;
        TnOpcoesRelatorio opcoes;
        TnBlocosRelatorio blocos;
        QString Variavel(const QString& nome) const;
    };
    bool exigirModelo = false;
    std::vector<Chamada> chamadas;
    void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) override;
    void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnBlocosRelatorio& blocos,
                 const TnOpcoesRelatorio& opcoes) override;
};

INRelatorios& Relatorios();
void DefinirRelatorios(std::shared_ptr<INRelatorios> r);

// The report folders: settings section "PowerCaminhos", keys "Relatorio" (default the
// program's folder + "Relatorio") and "UsuRelatorio" (default + "Usuario/Relatorio");
// a missing key is written with its default.
QStringList PastasRelatorio();
// File names of a folder matching a mask ("*nKivRRReciboPag*.nr*"), case-insensitive, in name order.
QStringList ProcurarArquivos(const QString& pasta, const QString& mascara);
// The name a report file is listed by: the word after its first blank ("01
// nKivRRReciboPag Recibo de pagamento.nrh" -> "nKivRRReciboPag"); empty when the file name
// has fewer than two blanks.
QString NomeRelatorioDoArquivo(const QString& arquivo);
// The path of a template in the report folders: the file whose base name is `modelo` (any
// extension), else the file listed by that name (NomeRelatorioDoArquivo); empty when not
// found or `modelo` is empty.
QString LocalizarRelatorio(const QString& modelo);

namespace Npqutil {
// Starts a named template with its variables through the installed report port.
void ShowReport(const QString& modelo, const TnListaVariaveis& variaveis = {}, const TnOpcoesRelatorio& opcoes = {});
// Same, with the named row lists of the template's repeating sections.
void ShowReport(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes, const TnBlocosRelatorio& blocos);
}  // namespace Npqutil
