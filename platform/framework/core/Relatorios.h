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

namespace Nutildb {
// The framework's shared variable list (report-header variables).
TnVariaveis& FExternalVar();
}

struct TnOpcoesRelatorio {
    bool imprimir = false;  // preview by default
};

class INRelatorios {
public:
    virtual ~INRelatorios() = default;
    virtual void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) = 0;
};

// Tests: keeps every report started, with its merged variables. With
// `exigirModelo` the template must exist in the report folders (LocalizarRelatorio).
class TnRelatoriosGravados : public INRelatorios {
public:
    struct Chamada {
        QString modelo;
        TnListaVariaveis variaveis;
        TnOpcoesRelatorio opcoes;
        QString Variavel(const QString& nome) const;
    };
    bool exigirModelo = false;
    std::vector<Chamada> chamadas;
    void Iniciar(const QString& modelo, const TnListaVariaveis& variaveis, const TnOpcoesRelatorio& opcoes) override;
};

INRelatorios& Relatorios();
void DefinirRelatorios(std::shared_ptr<INRelatorios> r);

// The report folders: settings section "PowerCaminhos", keys "Relatorio" (default the
// program's folder + "Relatorio") and "UsuRelatorio" (default + "Usuario/Relatorio");
// a missing key is written with its default.
QStringList PastasRelatorio();
// File names of a folder matching a mask ("*nKivRRReciboPag*.nr*"), case-insensitive, in name order.
QStringList ProcurarArquivos(const QString& pasta, const QString& mascara);
// The path of a template (file whose base name is `modelo`, any extension) in the report
// folders; empty when not found.
QString LocalizarRelatorio(const QString& modelo);

namespace Npqutil {
// Starts a named template with its variables through the installed report port.
void ShowReport(const QString& modelo, const TnListaVariaveis& variaveis = {}, const TnOpcoesRelatorio& opcoes = {});
}
