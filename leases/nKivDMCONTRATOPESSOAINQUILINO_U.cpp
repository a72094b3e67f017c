#include "nKivDMCONTRATOPESSOAINQUILINO_U.h"

#include "Nutildb.h"

const QString TnKivDMCONTRATOPESSOAINQUILINO::kMaisDeCinco = QStringLiteral("Não é permitido mais 5 inquilinos!");

void TnKivDMCONTRATOPESSOAINQUILINO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOPESSOAFIN");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Inquilinos"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 5,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN FROM CONTRATOPESSOAINQUILINO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN");
    d.Caption = QStringLiteral("Inquilinos");
    d.TipoForm = ntfCadGrid;
    d.CadCons = QStringLiteral("nKivDCCONTRATOPESSOAINQUILINO");
    // A row is only its key: changing a co-tenant changes the key.
    d.PodeAlterarChave = true;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").LinkKeyFields("CODIGOESCRIT;CODIGOCONTRATO").Obrigatorio().Visivel(false);
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN").Rotulo("Inquilino").Obrigatorio();
}

// The limit counts the contract's stored rows, so it holds also when the module shows
// only some of them.
void TnKivDMCONTRATOPESSOAINQUILINO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    if (nClientDataSet.State() != dsInsert) return;
    auto q =
        Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM CONTRATOPESSOAINQUILINO WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
                             {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()},
                              {QStringLiteral("c"), Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger()}});
    if (q->Fields(0).AsInteger() >= kMaximoInquilinos) throw kiv::Erro(kMaisDeCinco);
}

KIV_REGISTRAR_MODULO(TnKivDMCONTRATOPESSOAINQUILINO)
