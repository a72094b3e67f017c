/*
 * Narrows the receipt-event base to the rows of side 1, the owner. Because a property can have
 * several owners, the persons admitted are a list, FProprietarios, which BuscarProprietarios
 * rebuilds before the person filter or the person check reads it. A new row gets its person only
 * when a single responsible owner exists. The event column sets OPERACAO from the PROPRIETARIO
 * incidence, and settlements on the owner side block later changes to the events.
 */
#include "nKivDMRECIBOEVENTOProp_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "TiposBase.h"
#include "TnDMConexao.h"

namespace {
kiv::db::TnDMConexao& con() { return kiv::db::TnDMConexao::Atual(); }
// The property's owner links in force with a share (the responsible ones only when asked).
std::unique_ptr<kiv::db::TnSQLQuery> Proprietarios(int empresa, int imovel, bool soResponsavel) {
    // Grouping folds identical links into one row, but a person linked with two different
    // percentages still yields two. The optional condition ends in a space because GROUP BY
    // follows it directly. A null BAIXA counts as still in force.
    return Nutildb::ExecutarSQL(con(),
                                QStringLiteral("SELECT CODIGOPESSOAFIN, PORCENTAGEM, BAIXA FROM IMOVELPESSOA WHERE CODIGOIMOVEL = :i AND "
                                               "CODIGOESCRIT = :e AND COALESCE(BAIXA, '0') = '0' AND TIPOVINCULO = 1 AND PORCENTAGEM > 0 %1"
                                               "GROUP BY CODIGOPESSOAFIN, PORCENTAGEM, BAIXA ORDER BY CODIGOPESSOAFIN")
                                    .arg(soResponsavel ? QStringLiteral("AND RESPONSAVEL = '1' ") : QString()),
                                {{QStringLiteral("e"), empresa}, {QStringLiteral("i"), imovel}});
}
}  // namespace

const QString TnKivDMRECIBOEVENTOProp::kProprietarioInvalido = QStringLiteral("Proprietário não lançado ou baixado no imóvel");
const QString TnKivDMRECIBOEVENTOProp::kSemIncidencia = QStringLiteral("Evento sem incidência para o proprietário");
const QString TnKivDMRECIBOEVENTOProp::kSemProprietario = QStringLiteral("Contrato sem proprietário válido.");
const QString TnKivDMRECIBOEVENTOProp::kEventoBonificacao =
    QStringLiteral("Evento de bonificação não pode ser usado nessa área do sistema");
const QString TnKivDMRECIBOEVENTOProp::kEventoAluguel = QStringLiteral("Evento de aluguel não pode ser usado nessa área do sistema");
const QString TnKivDMRECIBOEVENTOProp::kEventoMulta = QStringLiteral("Evento de multa não pode ser usado nessa área do sistema");

void TnKivDMRECIBOEVENTOProp::Declarar(TnDeclaracaoTabela& d) {
    TnKivDMRECIBOEVENTO::Declarar(d);
    // Must follow the base declaration, which sets a statement without a side condition. The value
    // 1 equals getTipoPessoa, so rows inserted on this tab belong to its own selection.
    d.CommandText = Select(QStringLiteral("T_T.tipopessoa=1"));
    d.Campo("TIPOPESSOA").Rotulo("TipoPessoa");
}

void TnKivDMRECIBOEVENTOProp::DataModuleCreate() { TnKivDMRECIBOEVENTO::DataModuleCreate(); }

void TnKivDMRECIBOEVENTOProp::DepoisConfigurar(TnFormulario& form) { TnKivDMRECIBOEVENTO::DepoisConfigurar(form); }

void TnKivDMRECIBOEVENTOProp::BuscarProprietarios() {
    // Emptied first, so owners of a previously shown property cannot remain in the list.
    FProprietarios.clear();
    auto q = Proprietarios(getCodigoEscrit().toInt(), getCodigoImovel().toInt(), false);
    for (; !q->Eof(); q->Next()) FProprietarios << q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsString();
}

void TnKivDMRECIBOEVENTOProp::getFiltroPessoa(QString& filtro) {
    BuscarProprietarios();
    // Stops here because the next line takes the first element, which an empty list does not have.
    if (FProprietarios.isEmpty()) throw kiv::Erro(kSemProprietario);
    filtro = QStringLiteral(" CODIGOPESSOAFIN = ") + QString::number(FProprietarios.first().toInt());
    // Owners 12 and 30 give " CODIGOPESSOAFIN = 12 or CODIGOPESSOAFIN = 30". The base puts this in
    // parentheses when it joins it to another filter, so the "or" cannot widen that filter.
    for (qsizetype i = 1; i < FProprietarios.size(); ++i)
        filtro += QStringLiteral(" or CODIGOPESSOAFIN = ") + QString::number(FProprietarios[i].toInt());
}

// The single responsible owner in force, when there is exactly one.
void TnKivDMRECIBOEVENTOProp::InserirPessoa() {
    auto q = Proprietarios(getCodigoEscrit().toInt(), getCodigoImovel().toInt(), true);
    // Zero or several responsible owners leave the person blank for the user to enter; the focus
    // moves on to the event only when the person was filled in.
    if (q->RecordCount() != 1) return;
    Campo(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger());
    if (Formulario()) Formulario()->Focar(QStringLiteral("CODIGOEVENTO"));
}

void TnKivDMRECIBOEVENTOProp::nClientDataSetNewRecord(TnClientDataSet& ds) { TnKivDMRECIBOEVENTO::nClientDataSetNewRecord(ds); }

void TnKivDMRECIBOEVENTOProp::ValidacaoCampos(TnField& campo) {
    TnKivDMRECIBOEVENTO::ValidacaoCampos(campo);
    if (!Digitando() || campo.IsNull()) return;
    if (campo.FieldName().compare(QStringLiteral("CODIGOPESSOAFIN"), Qt::CaseInsensitive) == 0) {
        BuscarProprietarios();
        bool achou = false;
        // The list holds texts, so both sides are compared as numbers. With an empty list nobody
        // matches and the person is refused.
        for (const QString& p : FProprietarios) achou = achou || p.toInt() == campo.AsInteger();
        if (!achou) {
            campo.Clear();
            EnField(campo, kProprietarioInvalido);
        }
    } else if (campo.FieldName().compare(QStringLiteral("CODIGOEVENTO"), Qt::CaseInsensitive) == 0) {
        const int incidencia = Incidencia(campo.AsInteger(), QStringLiteral("PROPRIETARIO"));
        if (incidencia == ArmazenadoAcumulador(TAcumulador::Nenhum)) EnField(campo, kSemIncidencia);
        // The sign alone is stored: an incidence of -1 gives OPERACAO -1, one of 2 gives 1.
        DefinirOperacao(incidencia < 0 ? -1 : 1);
    }
}

void TnKivDMRECIBOEVENTOProp::ValidacaoEvento() {
    if (Bypass() || !DmMaster()) return;
    const int ev = Campo(QStringLiteral("CODIGOEVENTO")).AsInteger();
    // Has to come before the comparisons: unconfigured standard codes are 0 and would match an
    // event not yet entered.
    if (ev == 0) return;
    if (ev == FEventoBonif) EnField(QStringLiteral("CODIGOEVENTO"), kEventoBonificacao);
    if (ev == FEventoAluguel) EnField(QStringLiteral("CODIGOEVENTO"), kEventoAluguel);
    if (ev == FEventoMultaInqu) EnField(QStringLiteral("CODIGOEVENTO"), kEventoMulta);
}

void TnKivDMRECIBOEVENTOProp::nClientDataSetBeforePost(TnClientDataSet& ds) {
    TnKivDMRECIBOEVENTO::nClientDataSetBeforePost(ds);
    // Counts only settlements of the owner side; those of the tenant side do not stop a post here.
    // The base call before it has already validated the receipt and set the entry date.
    if (DmMaster() && BaixasDoLado(TTipoPessoa::Proprietario) > 0) throw kiv::Erro(kMovimentacaoPost);
}

void TnKivDMRECIBOEVENTOProp::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnKivDMRECIBOEVENTO::nClientDataSetBeforeDelete(ds);
    // The count takes its keys from the row being deleted, so it needs no receipt form.
    if (BaixasDoLado(TTipoPessoa::Proprietario) > 0) throw kiv::Erro(kMovimentacaoPost);
}

KIV_REGISTRAR_MODULO(TnKivDMRECIBOEVENTOProp)
