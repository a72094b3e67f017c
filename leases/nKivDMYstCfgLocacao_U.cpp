/*
 * Declares the one-row financial configuration table from a single list of lines, then wires,
 * fills and checks its fields. The line list drives both the SELECT and the field declarations,
 * while the two name lists drive the lookup keys and the validation, so a new account or history
 * belongs in both places. Once the form is configured, the complement fields receive macros and a
 * source of history text, read through GetHistorico. On validation, each account goes through the
 * analytic-account check and each history is looked up in its table.
 */
#include "nKivDMYstCfgLocacao_U.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "Nutildb.h"
#include "ValidacoesIntegracao.h"

// In the order they are checked.
const QStringList TnKivDMYstCfgLocacao::kContas = {"CONTAMULTACRED", "CONTAJUROSCRED", "CONTADESCONTOCRED", "CONTATARIFACRED",
                                                   "CONTAMULTADEB",  "CONTAJUROSDEB",  "CONTADESCONTODEB",  "CONTATARIFADEB"};
// The COMPLHIST fields stand in neither list because they hold free text: ValidarDado looks
// nothing up for them, and they get no lookup key.
const QStringList TnKivDMYstCfgLocacao::kHistoricos = {
    "CODIGOHISTMULTACRED", "CODIGOHISTJUROCRED", "CODIGOHISTDESCONTOCRED", "CODIGOHISTTARIFACRED", "CODIGOHISTCRED",
    "CODIGOHISTMULTADEB",  "CODIGOHISTJURODEB",  "CODIGOHISTDESCONTODEB",  "CODIGOHISTTARIFADEB",  "CODIGOHISTDEB",
    "CODIGOHISTCHEQUE",    "CODIGOHISTREMESSA",  "CODIGOHISTCARTEIRA",     "CODIGOHISTBOLETO"};

namespace {
// One field of the form; the position in kLinhas gives its place in the SELECT and in the
// declaration.
struct Linha {
    // The prefix matters: Declarar picks the dictionary entry, the link and the mandatory mark
    // from it.
    const char* campo;
    const char* rotulo;
    // Set only on the line that opens a group; nullptr makes Declarar skip the Grupo call.
    const char* grupo;
};
const Linha kLinhas[] = {
    {"CONTAMULTACRED", "Plano Multa", "Proprietários"},
    {"CODIGOHISTMULTACRED", "Histórico Multa", nullptr},
    {"CONTAJUROSCRED", "Plano Juro", nullptr},
    {"CODIGOHISTJUROCRED", "Histórico Juro", nullptr},
    {"CONTADESCONTOCRED", "Plano Desconto", nullptr},
    {"CODIGOHISTDESCONTOCRED", "Histórico Desconto", nullptr},
    {"CONTATARIFACRED", "Plano Tarifa", nullptr},
    {"CODIGOHISTTARIFACRED", "Histórico Tarifa", nullptr},
    {"CODIGOHISTCRED", "Histórico Pagamento", nullptr},
    {"COMPLHISTCRED", "Complemento Histórico", nullptr},
    {"CONTAMULTADEB", "Plano Multa", "Inquilinos"},
    {"CODIGOHISTMULTADEB", "Histórico Multa", nullptr},
    {"CONTAJUROSDEB", "Plano Juro", nullptr},
    {"CODIGOHISTJURODEB", "Histórico Juro", nullptr},
    {"CONTADESCONTODEB", "Plano Desconto", nullptr},
    {"CODIGOHISTDESCONTODEB", "Histórico Desconto", nullptr},
    {"CONTATARIFADEB", "Plano Tarifa", nullptr},
    {"CODIGOHISTTARIFADEB", "Histórico Tarifa", nullptr},
    {"CODIGOHISTDEB", "Histórico Recebimento", nullptr},
    {"COMPLHISTDEB", "Complemento Histórico", nullptr},
    {"CODIGOHISTCHEQUE", "Histórico Cheque", "Integração Proprietários"},
    {"CODIGOHISTREMESSA", "Histórico Remessa", nullptr},
    {"CODIGOHISTCARTEIRA", "Histórico Carteira", nullptr},
    {"COMPLHISTCARTEIRA", "Complemento Histórico", nullptr},
    {"CODIGOHISTBOLETO", "Histórico Boleto", "Integração Inquilinos"},
};
const QStringList kMacrosCred = {QStringLiteral("Nº Recibo [NRRECIBO]"), QStringLiteral("Proprietário [NOMEPROPRIETARIO]"),
                                 QStringLiteral("Imovel [DESCRIMOVEL]")};
// Unlike kMacrosCred, this list also offers the tenant's name.
const QStringList kMacrosDeb = {QStringLiteral("Nº Recibo [NRRECIBO]"), QStringLiteral("Proprietário [NOMEPROPRIETARIO]"),
                                QStringLiteral("Inquilino [NOMEINQUILINO]"), QStringLiteral("Imovel [DESCRIMOVEL]")};
}  // namespace

// Builds the declaration by walking kLinhas twice, once for the column list and once for the
// fields, so the query and the fields cannot drift apart.
void TnKivDMYstCfgLocacao::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Gerais do Financeiro"),
                        .Category = QStringLiteral("10 Configurações"),
                        .Index = 1,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 101}};
    QStringList colunas{QStringLiteral("t_t.CODIGOESCRIT")};
    // A line with CONTAMULTACRED, for instance, adds t_t.CONTAMULTACRED after the key column.
    for (const auto& l : kLinhas) colunas << QStringLiteral("t_t.") + QLatin1String(l.campo);
    d.CommandText = QStringLiteral("SELECT %1 FROM YSTCFGLOCACAO t_t ORDER BY t_t.CODIGOESCRIT").arg(colunas.join(QStringLiteral(", ")));
    d.Caption = QStringLiteral("Gerais do Financeiro");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    for (const auto& l : kLinhas) {
        const QString campo = QLatin1String(l.campo);
        TnDeclaracaoCampo& c = d.Campo(campo).Rotulo(QString::fromUtf8(l.rotulo));
        if (l.grupo) c.Grupo(QString::fromUtf8(l.grupo));
        // The prefix chooses the kind: CONTAJUROSDEB becomes a mandatory account, CODIGOHISTDEB a
        // mandatory history, and COMPLHISTDEB matches neither test and falls to the optional text
        // of DICSTR100.
        if (campo.startsWith(u"CONTA"))
            c.Dicionario("CODIGOCONTA").LinkKeyFields(campo).Obrigatorio();
        else if (campo.startsWith(u"CODIGOHIST"))
            c.Dicionario("CODIGOHISTHULYST").LinkKeyFields(campo).Obrigatorio();
        else
            c.Dicionario("DICSTR100");
    }
}

// Runs the inherited creation first, then adjusts the field definitions; a name that FindField
// does not return is passed over.
void TnKivDMYstCfgLocacao::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    nClientDataSet.LogChanges = false;
    // The lookups of accounts and histories go to the chart's and the histories' key columns.
    for (const QString& c : kContas)
        if (TnField* f = nClientDataSet.FindField(c)) f->Definicao.LinkLookupKeyFields = QStringLiteral("CODIGOCONTA");
    for (const QString& c : kHistoricos)
        if (TnField* f = nClientDataSet.FindField(c)) f->Definicao.LinkLookupKeyFields = QStringLiteral("CODIGOHISTHUL");
    if (TnField* f = nClientDataSet.FindField(QStringLiteral("CODIGOHISTCARTEIRA"))) f->Definicao.MaxLength = 4;
}

// Gives the three complement fields their macros and, through the local helper, a way to fetch the
// text of the history chosen beside them.
void TnKivDMYstCfgLocacao::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    auto controle = [this](const char* complemento, const char* historico, const QStringList& macros) {
        TnField* f = nClientDataSet.FindField(QLatin1String(complemento));
        if (!f) return;
        const QString campoHist = QLatin1String(historico);
        f->Definicao.Historico.Macros = macros;
        // Reads the history field at call time, so a history changed later gives its new text;
        // while that field is null the current text stays. The name is captured by value because
        // the callback outlives this helper call.
        f->Definicao.Historico.OnGetHistorico = [this, campoHist](TnField&, const QString& atual) {
            return Campo(campoHist).IsNull() ? atual : GetHistorico(campoHist);
        };
        // The text is loaded up front only for a complement that already has content.
        if (!f->IsNull()) f->Definicao.Historico.Historico = GetHistorico(campoHist);
    };
    // Only a non-zero product gets the insert and delete setting and the history source for
    // COMPLHISTCRED; the two calls after the branch run for both cases.
    if (Nutil::PegarProduto() != 0) {
        ConfigurarActionForm({nActFInserir, nActFExcluir}, false);
        controle("COMPLHISTCRED", "CODIGOHISTCRED", kMacrosCred);
    } else if (TnField* f = nClientDataSet.FindField(QStringLiteral("COMPLHISTCRED"))) {
        f->Definicao.Historico.Macros = kMacrosCred;  // macros without a history source
    }
    controle("COMPLHISTDEB", "CODIGOHISTDEB", kMacrosDeb);
    controle("COMPLHISTCARTEIRA", "CODIGOHISTCARTEIRA", kMacrosCred);
}

// Looks the code up in YSTHISTORICO and passes the description through SubstituirDic; a code
// without a row gives an empty string, as a null field does.
QString TnKivDMYstCfgLocacao::GetHistorico(const QString& campo) {
    const TnField& f = Campo(campo);
    if (f.IsNull()) return {};
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT DESCRHISTHUL FROM YSTHISTORICO WHERE CODIGOHISTHUL = :h"),
                                  {{QStringLiteral("h"), f.AsInteger()}});
    return q->IsEmpty() ? QString() : Tzqsfuncoes_u::SubstituirDic(q->Fields(0).AsString());
}

// Runs the inherited checks, then accounts, then histories.
void TnKivDMYstCfgLocacao::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    for (const QString& c : kContas) {
        const TnField& f = Campo(c);
        // The account check reports by exception, which is turned here into a message tied to the
        // field concerned.
        try {
            ValidarContaAnalitica(f.AsInteger(), kiv::db::TnDMConexao::Atual());
        } catch (const kiv::Erro& e) {
            EnField(f, e.mensagem());
        }
    }
    for (const QString& c : kHistoricos) {
        const TnField& f = Campo(c);
        auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) FROM YSTHISTORICO WHERE CODIGOHISTHUL = :h"),
                                      {{QStringLiteral("h"), f.AsInteger()}});
        // A count of zero means that no history has this code, and the message names the code
        // typed.
        if (q->Fields(0).AsInteger() == 0) EnField(f, QStringLiteral("O histórico %1 não está cadastrado.").arg(f.AsString()));
    }
}

KIV_REGISTRAR_MODULO(TnKivDMYstCfgLocacao)
