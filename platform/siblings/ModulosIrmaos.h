#pragma once
// Small helpers for the modules of the sibling libraries: each module is a plain table
// module over a shared table, declared in a few lines (select, key, caption, form kind,
// paired module, selection requirement, menu item).

#include "TnDMClientDataSet.h"

namespace kiv::irmaos {

struct TnTabelaDecl {
    QString select;  // "SELECT t_t.* FROM IMOVEL t_t"
    QString ordem;   // key order
    QString caption;
    TnTipoForm tipoForm = ntfCadastro;
    QString cadCons;  // the paired module
    QString verificaSelecao;
    QString menu;  // menu caption (empty: no menu item)
    QString categoria;
    int index = 0;
    QString modulos = QStringLiteral("nDuz");
};

inline void Declarar(TnDeclaracaoTabela& d, const TnTabelaDecl& t) {
    d.CommandText = t.select;
    d.DefAdic.Ordem = t.ordem;
    d.DefAdic.VerificaSelecao = t.verificaSelecao;
    d.Caption = t.caption;
    d.TipoForm = t.tipoForm;
    d.CadCons = t.cadCons;
    d.PodeAlterarChave = false;
    if (!t.menu.isEmpty()) d.DefAdic.Menus = {{.Caption = t.menu, .Category = t.categoria, .Index = t.index, .Modulo = t.modulos}};
}

}  // namespace kiv::irmaos

// A table module of a sibling library: class T over the declaration given by the
// expression `decl` (a kiv::irmaos::TnTabelaDecl), with optional field settings. Its key
// (the key order) and its kind (2 for a list, 1 otherwise) are the framework's answers
// from the declaration.
#define KIV_MODULO_IRMAO(T, decl, ...)                             \
    class T : public TnDMClientDataSet {                           \
        KIV_CLASSE(T)                                              \
    public:                                                        \
        static kiv::irmaos::TnTabelaDecl Tabela() { return decl; } \
        static void Declarar(TnDeclaracaoTabela& d) {              \
            kiv::irmaos::Declarar(d, Tabela());                    \
            __VA_ARGS__;                                           \
        }                                                          \
    };                                                             \
    KIV_REGISTRAR_MODULO(T)
