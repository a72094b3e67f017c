#include "nKivDMIRRFFAIXA_U.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "Nutildb.h"

const QString TnKivDMIRRFFAIXA::kConflito = QStringLiteral(
    "Limites Informados Conflitam com Limites já Existentes! (ocorre quando informam-se faixas conflitantes, ex: 1ª de 0 a 1000, 2ª de 500 "
    "a 1500)");
const QString TnKivDMIRRFFAIXA::kInvertida =
    QStringLiteral("Limite Inferior não pode ser maior que Limite Superior! (ocorre quando o limite inicial maior que o final)");
const QString TnKivDMIRRFFAIXA::kNegativa = QStringLiteral("Os valores da faixa não podem ser negativos.");

void TnKivDMIRRFFAIXA::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOIRRF,CODIGOIRRFFAIXA");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("IRRF Faixa"),
                        .Category = QStringLiteral("01 Cadastros\\40 Tabelas"),
                        .Index = 0,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "Select t_t.CODIGOIRRF,t_t.CODIGOIRRFFAIXA,t_t.VALORINICIAL,t_t.VALORFINAL,t_t.ALIQUOTA,t_t.DESCONTO from IRRFFAIXA t_t "
        "ORDER BY t_t.CODIGOIRRF,t_t.CODIGOIRRFFAIXA");
    d.Caption = QStringLiteral("IRRF Faixa");
    d.TipoForm = ntfCadGrid;
    d.CadCons = QStringLiteral("nKivDCIRRFFAIXA");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOIRRF").Dicionario("CODIGOIRRF").LinkKeyFields("CODIGOIRRF").Rotulo("Codigo IRRF").Obrigatorio().Visivel(false);
    d.Campo("CODIGOIRRFFAIXA").Dicionario("CODIGOIRRFFAIXA").Obrigatorio().Visivel(false).AutoIncrementar();
    d.Campo("VALORINICIAL").Dicionario("DICVALOR").Rotulo("Limite Inferior ").Obrigatorio();
    d.Campo("VALORFINAL").Dicionario("DICVALOR").Rotulo("Limite Superior ").Obrigatorio();
    d.Campo("ALIQUOTA").Dicionario("DICDOUBLE").Rotulo("Alíquota").Formato("##,##0.0000").Obrigatorio();
    d.Campo("DESCONTO").Dicionario("DICVALOR").Rotulo("Valor Deduzir ").Obrigatorio();
}

// A new bracket starts one cent above the bracket entered last (highest code) of its table.
void TnKivDMIRRFFAIXA::nClientDataSetAfterInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    const TnField& tabela = ds.FieldByName(QStringLiteral("CODIGOIRRF"));
    if (tabela.IsNull()) return;
    auto q =
        Nutildb::ExecutarSQL(QStringLiteral("SELECT FIRST 1 VALORFINAL FROM IRRFFAIXA WHERE CODIGOIRRF = :c ORDER BY CODIGOIRRFFAIXA DESC"),
                             {{QStringLiteral("c"), tabela.AsInteger()}});
    if (q->IsEmpty()) return;
    ds.FieldByName(QStringLiteral("VALORINICIAL")).SetAsMoney(q->Fields(0).AsMoney() + kiv::Money::fromCents(1));
}

// No other bracket of the same table meets [VALORINICIAL, VALORFINAL] (closed intervals).
bool TnKivDMIRRFFAIXA::ValoresDeFaixaCorretos() const {
    const TnField& faixa = Campo(QStringLiteral("CODIGOIRRFFAIXA"));
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM IRRFFAIXA WHERE CODIGOIRRF = :c AND CODIGOIRRFFAIXA <> :f "
                                                 "AND VALORINICIAL <= :fim AND VALORFINAL >= :ini"),
                                  {{QStringLiteral("c"), Campo(QStringLiteral("CODIGOIRRF")).AsInteger()},
                                   {QStringLiteral("f"), faixa.IsNull() ? -1 : faixa.AsInteger()},
                                   {QStringLiteral("fim"), Campo(QStringLiteral("VALORFINAL")).AsMoney()},
                                   {QStringLiteral("ini"), Campo(QStringLiteral("VALORINICIAL")).AsMoney()}});
    return q->Fields(0).AsInteger() == 0;
}

void TnKivDMIRRFFAIXA::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    if (Nutil::ModoTeste()) return;
    for (const char* c : {"VALORINICIAL", "VALORFINAL", "ALIQUOTA", "DESCONTO"})
        if (Campo(QLatin1String(c)).AsDecimal6().isNegative()) EnField(Campo(QLatin1String(c)), kNegativa);
    if (Campo(QStringLiteral("VALORFINAL")).AsMoney() < Campo(QStringLiteral("VALORINICIAL")).AsMoney())
        EnField(Campo(QStringLiteral("VALORFINAL")), kInvertida);
    if (!ValoresDeFaixaCorretos()) EnField(Campo(QStringLiteral("VALORINICIAL")), kConflito);
}

KIV_REGISTRAR_MODULO(TnKivDMIRRFFAIXA)
