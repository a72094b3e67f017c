// The users' agenda: the module the main menu's first shortcut opens, over the
// appointments of AGENDACOMPROMISSO, and the source of the reminders the main menu's
// agenda timer shows.
//
// The module shows the current user's appointments. A new appointment belongs to the
// current user, one hour from now, with a reminder 15 minutes before. Booking an
// appointment for another user takes the right actDireitoAgendaCompromisso.
//
// While this library is loaded, the due reminders are the current user's appointments
// not done and not reminded yet whose time minus its reminder minutes has come; a
// reminder reads "14:30 - Vistoria do imóvel 12" and, once shown, the appointment is
// marked reminded so that it is not shown again (in this session or the next).
#include "Dialogos.h"
#include "Direitos.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"
#include "nPaxSFuncoesAgenda.h"

using kiv::db::TnDMConexao;

namespace {
int usuarioAtual() { return TnDMConexao::TemAtual() ? TnDMConexao::Atual().CodigoUsuario() : 0; }
}  // namespace

class TnPaxDMAgendaUsuario : public TnDMClientDataSet {
    KIV_CLASSE(TnPaxDMAgendaUsuario)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOCOMPROMISSO"); }
    static void GerarPrincAction(TnListaAcoes& l, const TnExecutar& e, const TnConjuntoModulos& h) {
        CriarAcao<TnPaxDMAgendaUsuario>(
            l, e, h,
            {.categoria = "02 Movimentos\\50 Agenda", .caption = "Agenda de Compromissos", .index = 1, .modulos = {50, 51, 52, 53}});
    }
    static void Declarar(TnDeclaracaoTabela& d) {
        d.CommandText = QStringLiteral("SELECT t_t.* FROM AGENDACOMPROMISSO t_t ORDER BY t_t.DATAHORA, t_t.CODIGOCOMPROMISSO");
        d.DefAdic.Ordem = QStringLiteral("CODIGOCOMPROMISSO");
        d.Caption = QStringLiteral("Agenda de Compromissos");
        d.TipoForm = ntfCadastro;
        d.PodeAlterarChave = false;
        d.Campo("CODIGOCOMPROMISSO").Rotulo("Compromisso").Visivel(false);
        d.Campo("CODIGOUSUARIO").Obrigatorio().Rotulo("Usuário");
        d.Campo("DATAHORA").Obrigatorio().Rotulo("Data e Hora");
        d.Campo("DESCRICAO").Obrigatorio().Rotulo("Descrição");
        d.Campo("AVISARMINUTOS").Obrigatorio().Padrao("15").Rotulo("Avisar Minutos Antes");
        d.Campo("CONCLUIDO").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Concluído");
        d.Campo("AVISADO").Dicionario("DICSIMNAO").Padrao("'0'").SomenteLeitura().Rotulo("Avisado");
        d.Campo("CODIGOUSUARIOAGENDOU").SomenteLeitura().Rotulo("Agendado por");
    }

protected:
    void DataModuleCreate() override {
        TnDMClientDataSet::DataModuleCreate();
        // Without a signed-in user the agenda shows nothing rather than everyone's.
        CondicaoExtra = QStringLiteral("t_t.CODIGOUSUARIO = %1").arg(usuarioAtual());
    }
    void ConfigurarTabela() override {
        TnDMClientDataSet::ConfigurarTabela();
        CondicaoExtra = QStringLiteral("t_t.CODIGOUSUARIO = %1").arg(usuarioAtual());
    }
    void nClientDataSetNewRecord(TnClientDataSet& ds) override {
        TnDMClientDataSet::nClientDataSetNewRecord(ds);
        // The key comes from the generator, so workstations booking at the same time
        // never take the same code.
        auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT NEXT VALUE FOR G_AGENDACOMPROMISSO FROM RDB$DATABASE"));
        Campo("CODIGOCOMPROMISSO").SetAsInteger(q->Fields(0).AsInteger());
        const int usuario = usuarioAtual();
        if (usuario > 0) {
            Campo("CODIGOUSUARIO").SetAsInteger(usuario);
            Campo("CODIGOUSUARIOAGENDOU").SetAsInteger(usuario);
        }
        if (TnDMConexao::TemAtual()) {
            QDateTime hora = TnDMConexao::Atual().DataHoraAtual().addSecs(3600);
            hora.setTime(QTime(hora.time().hour(), hora.time().minute()));
            Campo("DATAHORA").SetAsDateTime(hora);
        }
    }
    void ValidarDado() override {
        TnDMClientDataSet::ValidarDado();
        const int usuario = usuarioAtual();
        if (usuario <= 0) throw kiv::Erro(QStringLiteral("Entre no sistema para usar a agenda de compromissos."));
        TnField& dono = Campo("CODIGOUSUARIO");
        const bool mudouDono = nClientDataSet.State() == dsInsert || !ValoresIguais(dono.Value(), dono.OldValue());
        if (mudouDono && dono.AsInteger() != usuario &&
            PegarDireito(nPaxSFuncoesAgenda_U::actDireitoAgendaCompromisso()) != QStringLiteral("8"))
            EnField(dono, QStringLiteral("Você não tem permissão para agendar compromissos para outros usuários."));
        if (Campo("AVISARMINUTOS").AsInteger() < 0)
            EnField(Campo("AVISARMINUTOS"), QStringLiteral("O aviso deve ser dado zero ou mais minutos antes do compromisso."));
        // A moved appointment (other time or other lead) is reminded again.
        reavisar_ = false;
        if (nClientDataSet.State() == dsEdit) {
            TnField& hora = Campo("DATAHORA");
            TnField& minutos = Campo("AVISARMINUTOS");
            reavisar_ = !ValoresIguais(hora.Value(), hora.OldValue()) || !ValoresIguais(minutos.Value(), minutos.OldValue());
            if (reavisar_) Campo("AVISADO").SetAsString(QStringLiteral("0"));
        }
    }
    void nClientDataSetAfterPost(TnClientDataSet& ds) override {
        TnDMClientDataSet::nClientDataSetAfterPost(ds);
        // The reminder may have been marked in the database after this row was read, so
        // the mark is cleared there rather than through the row's changed columns.
        if (!reavisar_) return;
        reavisar_ = false;
        Nutildb::ExecuteCommand(QStringLiteral("UPDATE AGENDACOMPROMISSO SET AVISADO = '0' WHERE CODIGOCOMPROMISSO = :c"),
                                {{"c", Campo("CODIGOCOMPROMISSO").AsInteger()}});
    }

private:
    bool reavisar_ = false;
};
KIV_REGISTRAR_MODULO(TnPaxDMAgendaUsuario)

namespace {

// The current user's due reminders at `agora`, in time order.
std::vector<nPaxSFuncoesAgenda_U::TnAviso> avisosDevidos(const QDateTime& agora) {
    std::vector<nPaxSFuncoesAgenda_U::TnAviso> avisos;
    const int usuario = usuarioAtual();
    if (usuario <= 0) return avisos;
    // The agenda timer asks on its own: a database that cannot answer now gives no
    // reminder this time, and the next tick asks again.
    try {
        auto q = Nutildb::ExecutarSQL(
            QStringLiteral("SELECT CODIGOCOMPROMISSO, DATAHORA, DESCRICAO FROM AGENDACOMPROMISSO "
                           "WHERE CODIGOUSUARIO = :u AND COALESCE(CONCLUIDO, '0') = '0' AND COALESCE(AVISADO, '0') = '0' "
                           "AND DATEADD(MINUTE, -AVISARMINUTOS, DATAHORA) <= :agora "
                           "ORDER BY DATAHORA, CODIGOCOMPROMISSO"),
            {{"u", usuario}, {"agora", agora}});
        for (q->First(); !q->Eof(); q->Next())
            avisos.push_back({QString::number(q->Fields(0).AsInteger()), q->Fields(1).AsDateTime().toString(QStringLiteral("HH:mm")) +
                                                                             QStringLiteral(" - ") + q->Fields(2).AsString()});
    } catch (const kiv::Erro&) {
        avisos.clear();
    }
    return avisos;
}

// Marks the shown reminders' appointments as reminded.
// When the mark cannot be written now, this session still does not show them again.
void marcarAvisados(const std::vector<nPaxSFuncoesAgenda_U::TnAviso>& avisos) {
    try {
        for (const auto& a : avisos)
            Nutildb::ExecuteCommand(QStringLiteral("UPDATE AGENDACOMPROMISSO SET AVISADO = '1' WHERE CODIGOCOMPROMISSO = :c"),
                                    {{"c", a.id.toInt()}});
    } catch (const kiv::Erro&) {
    }
}

struct InstalacaoAvisos {
    InstalacaoAvisos() { nPaxSFuncoesAgenda_U::DefinirFonteAvisos(avisosDevidos, marcarAvisados); }
    ~InstalacaoAvisos() { nPaxSFuncoesAgenda_U::DefinirFonteAvisos(nullptr); }
} instalacaoAvisos;

}  // namespace
