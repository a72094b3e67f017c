/*
 * Narrows the receipt-event base to the rows of side 2, the tenant. A new row first needs a
 * receipt with a contract; the base then calls InserirPessoa to fill in the person. Leaving the
 * person or event column, and later the check before a post, lead to ValidacaoCampos, which
 * compares the person with FInquilino and derives OPERACAO from the event's INQUILINO incidence.
 * BuscarInquilino reloads FInquilino before each use. Settlements on the tenant side or a slip on
 * the receipt then block posts made on a receipt's tab, and deletions.
 */
#include "nKivDMRECIBOEVENTOInqu_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "TiposBase.h"
#include "TnDMConexao.h"

namespace {
// Asked anew at each call, so no connection reference is kept between calls.
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
}  // namespace

const QString TnKivDMRECIBOEVENTOInqu::kSemContrato = QStringLiteral("Imóvel sem contrato ativo.");
const QString TnKivDMRECIBOEVENTOInqu::kInquilinoInvalido = QStringLiteral("Inquilino não lançado ou baixado no imóvel");
const QString TnKivDMRECIBOEVENTOInqu::kSemIncidencia = QStringLiteral("Evento sem Incidência para o Inquilino");
const QString TnKivDMRECIBOEVENTOInqu::kSemInquilino = QStringLiteral("Contrato sem inquilino válido.");
const QString TnKivDMRECIBOEVENTOInqu::kEventoTaxa =
    QStringLiteral("Evento de Taxa de Administração não pode ser usada nessa área do sistema");
const QString TnKivDMRECIBOEVENTOInqu::kEventoRepasse = QStringLiteral("Evento de Repasse não pode ser usado nessa área do sistema");

void TnKivDMRECIBOEVENTOInqu::Declarar(TnDeclaracaoTabela& d) {
    TnKivDMRECIBOEVENTO::Declarar(d);
    // Replaces the base statement with one limited to side 2. getTipoPessoa returns the same value
    // and the base writes it into inserted rows, so rows added here match this condition. T_T
    // matches the alias t_t because unquoted SQL names ignore case.
    d.CommandText = Select(QStringLiteral("T_T.tipopessoa=2"));
}

void TnKivDMRECIBOEVENTOInqu::DataModuleCreate() {
    TnKivDMRECIBOEVENTO::DataModuleCreate();
    AddFieldLookup(QStringLiteral("CODIGOPESSOAFIN"), QStringLiteral("PESSOAFINANCEIRO"), {QStringLiteral("NOME")});
    for (const QString& c : CamposExibidos(QStringLiteral("CODIGOPESSOAFIN")))
        if (TnField* f = nClientDataSet.FindField(c)) f->DisplayLabel = QStringLiteral("Nome");
}

void TnKivDMRECIBOEVENTOInqu::DepoisConfigurar(TnFormulario& form) { TnKivDMRECIBOEVENTO::DepoisConfigurar(form); }

// Takes the first row by CODIGOCONTRATO: with active contracts 7 and 9 on the property, the person
// of 7 is kept. An empty result throws before the assignment, so FInquilino changes only when a
// contract was found.
void TnKivDMRECIBOEVENTOInqu::BuscarInquilino() {
    auto q =
        Nutildb::ExecutarSQL(con(),
                             QStringLiteral("SELECT C.CODIGOPESSOAFIN FROM CONTRATO C JOIN IMOVEL I ON I.CODIGOESCRIT = C.CODIGOESCRIT AND "
                                            "I.CODIGOIMOVEL = C.CODIGOIMOVEL WHERE C.CODIGOESCRIT = :e AND C.CODIGOIMOVEL = :i AND "
                                            "C.BAIXADO = '0' ORDER BY C.CODIGOCONTRATO"),
                             {{QStringLiteral("e"), getCodigoEscrit().toInt()}, {QStringLiteral("i"), getCodigoImovel().toInt()}});
    if (q->IsEmpty()) throw kiv::Erro(kSemInquilino);
    FInquilino = q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger();
}

void TnKivDMRECIBOEVENTOInqu::getFiltroPessoa(QString& filtro) {
    BuscarInquilino();
    filtro = QStringLiteral(" CODIGOPESSOAFIN = ") + QString::number(FInquilino);
}

// The active contract's tenant, when there is exactly one.
void TnKivDMRECIBOEVENTOInqu::InserirPessoa() {
    auto q =
        Nutildb::ExecutarSQL(con(),
                             QStringLiteral("SELECT C.CODIGOPESSOAFIN FROM CONTRATO C JOIN IMOVEL I ON I.CODIGOESCRIT = C.CODIGOESCRIT AND "
                                            "I.CODIGOIMOVEL = C.CODIGOIMOVEL WHERE C.CODIGOESCRIT = :e AND C.CODIGOIMOVEL = :i AND "
                                            "C.BAIXADO = '0'"),
                             {{QStringLiteral("e"), getCodigoEscrit().toInt()}, {QStringLiteral("i"), getCodigoImovel().toInt()}});
    // With no active contract, or several, the person stays blank for the user to enter and no
    // error is raised.
    if (q->RecordCount() != 1) return;
    Campo(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger());
    if (Formulario()) Formulario()->Focar(QStringLiteral("CODIGOEVENTO"));
}

void TnKivDMRECIBOEVENTOInqu::nClientDataSetNewRecord(TnClientDataSet& ds) {
    // A null contract reads as 0 and is refused too. An empty receipt dataset passes here because
    // the base call refuses it with its own message. The test comes first since the base goes on
    // to fill in the person.
    if (DmMaster() && Recibo(QStringLiteral("CODIGOCONTRATO")).toInt() == 0 && !DmMaster()->nClientDataSet.IsEmpty())
        throw kiv::Erro(kSemContrato);
    TnKivDMRECIBOEVENTO::nClientDataSetNewRecord(ds);
}

void TnKivDMRECIBOEVENTOInqu::ValidacaoCampos(TnField& campo) {
    TnKivDMRECIBOEVENTO::ValidacaoCampos(campo);
    if (!Digitando() || campo.IsNull()) return;
    if (campo.FieldName().compare(QStringLiteral("CODIGOPESSOAFIN"), Qt::CaseInsensitive) == 0) {
        // On a termination receipt any person is accepted.
        if (Recibo(QStringLiteral("RESCISAO")).toString().trimmed() != u"0") return;
        BuscarInquilino();
        // The refused person is wiped before the message is issued, so the wrong code does not
        // stay in the row.
        if (campo.AsInteger() != FInquilino) {
            campo.Clear();
            EnField(campo, kInquilinoInvalido);
        }
    } else if (campo.FieldName().compare(QStringLiteral("CODIGOEVENTO"), Qt::CaseInsensitive) == 0) {
        const int incidencia = Incidencia(campo.AsInteger(), QStringLiteral("INQUILINO"));
        if (incidencia == ArmazenadoAcumulador(TAcumulador::Nenhum)) EnField(campo, kSemIncidencia);
        // Only the sign of the incidence counts: -2 gives OPERACAO -1, 3 gives 1.
        DefinirOperacao(incidencia < 0 ? -1 : 1);
    }
}

void TnKivDMRECIBOEVENTOInqu::ValidacaoEvento() {
    if (Bypass()) return;
    const int ev = Campo(QStringLiteral("CODIGOEVENTO")).AsInteger();
    // Standard codes stay 0 for a company without configuration; without the test for 0, an empty
    // event would equal them and be refused.
    if (ev != 0 && ev == FEventoTxADM) EnField(QStringLiteral("CODIGOEVENTO"), kEventoTaxa);
    if (ev != 0 && ev == FEventoRepasse) EnField(QStringLiteral("CODIGOEVENTO"), kEventoRepasse);
}

void TnKivDMRECIBOEVENTOInqu::nClientDataSetBeforePost(TnClientDataSet& ds) {
    TnKivDMRECIBOEVENTO::nClientDataSetBeforePost(ds);
    if (!DmMaster()) return;
    if (BaixasDoLado(TTipoPessoa::Inquilino) > 0) throw kiv::Erro(kMovimentacaoPost);
    if (ReciboComBoleto()) throw kiv::Erro(kComBoleto);
}

void TnKivDMRECIBOEVENTOInqu::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnKivDMRECIBOEVENTO::nClientDataSetBeforeDelete(ds);
    // Needs no receipt form: both checks take their keys from the event row itself, so they also
    // hold outside a tab.
    if (BaixasDoLado(TTipoPessoa::Inquilino) > 0) throw kiv::Erro(kMovimentacaoExclusao);
    if (ReciboComBoleto()) throw kiv::Erro(kComBoleto);
}

KIV_REGISTRAR_MODULO(TnKivDMRECIBOEVENTOInqu)
