#pragma once
// The declaration of a table module: key order, attributes, menu items, selection
// requirement (TnDefAdic), and the table dataset (select, form kind, paired module,
// key lock, caption, indexes, field settings).

#include "DataSet.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

struct TnMenuDecl {
    QString Caption;
    QString Category;
    int Index = 0;
    QString Modulo = QStringLiteral("nKiv");  // module set text ("nKiv;nDuz")
    int ImageIndex = -1;
    bool Separador = false;
    bool CriarMenu = true;
    std::optional<bool> ControlaDireito;
};

struct TnDefAdic {
    QString Ordem;  // "CODIGOESCRIT,CODIGOCONTRATO"
    QString Atributos = QStringLiteral("*");
    std::vector<TnMenuDecl> Menus;
    QString VerificaSelecao;        // "CODIGOESCRIT"
    QString MasterVerificaSelecao;  // "RECIBO;CODIGOESCRIT;CODIGORECIBO"
    QString Biblioteca;             // library marker ("Pb"), informational
};

enum TnTipoForm { ntfCadastro, ntfConGrid, ntfCadGrid };

// Settings of one field, written fluently:
// d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL").Obrigatorio().Rotulo("Imóvel");
class TnDeclaracaoCampo {
public:
    TnDeclaracaoCampo& Dicionario(const QString& v) {
        dicionario = v;
        return *this;
    }
    TnDeclaracaoCampo& Rotulo(const QString& v) {
        rotulo = v;
        return *this;
    }
    TnDeclaracaoCampo& Obrigatorio(bool v = true) {
        obrigatorio = v;
        return *this;
    }
    TnDeclaracaoCampo& SomenteLeitura(bool v = true) {
        somenteLeitura = v;
        return *this;
    }
    TnDeclaracaoCampo& Visivel(bool v) {
        visivel = v;
        return *this;
    }
    TnDeclaracaoCampo& AutoIncrementar(bool v = true) {
        autoIncrementar = v;
        return *this;
    }
    TnDeclaracaoCampo& LinkKeyFields(const QString& v) {
        linkKeyFields = v;
        return *this;
    }
    TnDeclaracaoCampo& NomesValores(const QString& v) {
        nomesValores = v;
        return *this;
    }
    TnDeclaracaoCampo& Padrao(const QString& v) {
        padrao = v;
        return *this;
    }
    TnDeclaracaoCampo& Grupo(const QString& v) {
        grupo = v;
        return *this;
    }
    TnDeclaracaoCampo& Formato(const QString& v) {
        formato = v;
        return *this;
    }
    TnDeclaracaoCampo& Hint(const QString& v) {
        hint = v;
        return *this;
    }

    std::optional<QString> dicionario, rotulo, linkKeyFields, nomesValores, padrao, grupo, formato, hint;
    std::optional<bool> obrigatorio, somenteLeitura, visivel, autoIncrementar;

    // Applies these settings to a field (after the dictionary, so they win).
    void Aplicar(TnField& f) const;
};

struct TnDeclaracaoTabela {
    TnDefAdic DefAdic;
    QString CommandText;
    TnTipoForm TipoForm = ntfCadastro;
    QString CadCons;
    bool PodeAlterarChave = true;
    // False: the declared sort indexes are not built on the dataset.
    bool PodeCriarIndexs = true;
    // Blob columns are left out of the select and read when a row's value is first read.
    bool BlobsSobDemanda = true;
    QString Caption;
    std::vector<TnIndiceDef> Indices;  // declared sort orders; the first is a list's default
    std::vector<std::pair<QString, TnDeclaracaoCampo>> Campos;

    TnDeclaracaoCampo& Campo(const QString& nome) {
        for (auto& [n, c] : Campos)
            if (n.compare(nome, Qt::CaseInsensitive) == 0) return c;
        Campos.emplace_back(nome, TnDeclaracaoCampo());
        return Campos.back().second;
    }
};
