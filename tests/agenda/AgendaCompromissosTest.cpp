// The agenda of appointments: a user books appointments for himself (or, with the
// right, for others) and the agenda timer reminds him of the ones falling due, once.
#include "AmbienteShell.h"
#include "Direitos.h"
#include "Pacotes.h"
#include "TnDMClientDataSet.h"
#include "nPaxSFuncoesAgenda.h"

namespace {

namespace ag = nPaxSFuncoesAgenda_U;

const QDateTime agora(QDate(2024, 5, 10), QTime(14, 0));
// Two plain users (no administrator, who holds every right).
constexpr int ANA = 51;
constexpr int BRUNO = 52;

class AgendaBase : public kiv::teste::AmbienteShell {
protected:
    void SetUp() override {
        AmbienteShell::SetUp();
        ag::EsquecerAvisosExibidos();
        for (const char* lib : {"BriskdicVestar.dll", "nPaxPkPb.dll"}) TnFrmMenu::AbrirPacote(lib);
        sql(QString("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (%1, 'ana')").arg(ANA));
        sql(QString("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (%1, 'bruno')").arg(BRUNO));
        banco.con().DefinirUsuario(ANA, "ana");
    }
    void TearDown() override {
        TnRegistro::Atual().FecharTodos();
        ag::EsquecerAvisosExibidos();
        AmbienteShell::TearDown();
    }
    void compromisso(int codigo, int usuario, const QDateTime& quando, const QString& descricao, int minutos = 15,
                     const QString& concluido = "'0'", const QString& avisado = "'0'") {
        Nutildb::ExecuteCommand(banco.con(),
                                QStringLiteral("INSERT INTO AGENDACOMPROMISSO (CODIGOCOMPROMISSO, CODIGOUSUARIO, DATAHORA, DESCRICAO, "
                                               "AVISARMINUTOS, CONCLUIDO, AVISADO) VALUES (:c, :u, :d, :s, :m, %1, %2)")
                                    .arg(concluido, avisado),
                                {{"c", codigo}, {"u", usuario}, {"d", quando}, {"s", descricao}, {"m", minutos}});
    }
    QVariant valor(const QString& sqlTexto) {
        auto q = Nutildb::ExecutarSQL(banco.con(), sqlTexto);
        return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
    }
    TnDMClientDataSet& agenda() {
        auto* dm = dynamic_cast<TnDMClientDataSet*>(Nutilform::CriarDM("TnPaxDMAgendaUsuario"));
        if (!dm) throw std::runtime_error("a agenda não é um módulo de tabela");
        dm->Abrir();
        return *dm;
    }
};

// Which appointments fall due at 14:00 on the day.
struct CasoAviso {
    const char* nome;
    int usuario;
    QTime hora;
    int minutos;
    const char* concluido;
    const char* avisado;
    bool devido;
};

void PrintTo(const CasoAviso& c, std::ostream* os) { *os << c.nome; }

class AvisoDevidoTest : public AgendaBase, public ::testing::WithParamInterface<CasoAviso> {};

TEST_P(AvisoDevidoTest, DueOnlyFromTheLeadTimeAndOnlyWhenOpenAndNotReminded) {
    const CasoAviso& c = GetParam();
    compromisso(12, c.usuario, QDateTime(agora.date(), c.hora), "Vistoria do imóvel 12", c.minutos, c.concluido, c.avisado);
    const QString avisadoAntes = valor("SELECT AVISADO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 12").toString();

    const int exibidos = ag::ExibirAvisosAgenda(agora);

    if (c.devido) {
        EXPECT_EQ(exibidos, 1);
        ASSERT_EQ(dialogos->Registros().size(), 1u);
        EXPECT_EQ(dialogos->Registros()[0].texto, "Compromissos da agenda:\n" + c.hora.toString("HH:mm") + " - Vistoria do imóvel 12");
        EXPECT_EQ(dialogos->Registros()[0].tipo, TnTipoDialogo::Informacao);
        EXPECT_EQ(valor("SELECT AVISADO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 12").toString(), "1");
    } else {
        EXPECT_EQ(exibidos, 0);
        EXPECT_TRUE(dialogos->Registros().empty());
        EXPECT_EQ(valor("SELECT AVISADO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 12").toString(), avisadoAntes);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, AvisoDevidoTest,
                         ::testing::Values(CasoAviso{"ExatamenteNoAviso", ANA, QTime(14, 15), 15, "'0'", "'0'", true},
                                           CasoAviso{"UmMinutoAntesDoAviso", ANA, QTime(14, 16), 15, "'0'", "'0'", false},
                                           CasoAviso{"JaPassou", ANA, QTime(13, 0), 15, "'0'", "'0'", true},
                                           CasoAviso{"SemAntecedenciaNaHora", ANA, QTime(14, 0), 0, "'0'", "'0'", true},
                                           CasoAviso{"SemAntecedenciaDepois", ANA, QTime(14, 1), 0, "'0'", "'0'", false},
                                           CasoAviso{"AntecedenciaLonga", ANA, QTime(16, 0), 120, "'0'", "'0'", true},
                                           CasoAviso{"AntecedenciaLongaAindaNao", ANA, QTime(16, 1), 120, "'0'", "'0'", false},
                                           CasoAviso{"MarcasVazias", ANA, QTime(14, 10), 15, "NULL", "NULL", true},
                                           CasoAviso{"Concluido", ANA, QTime(14, 10), 15, "'1'", "'0'", false},
                                           CasoAviso{"DeOutroUsuario", BRUNO, QTime(14, 10), 15, "'0'", "'0'", false},
                                           CasoAviso{"JaAvisado", ANA, QTime(14, 10), 15, "'0'", "'1'", false}),
                         [](const ::testing::TestParamInfo<CasoAviso>& i) { return std::string(i.param.nome); });

class AvisosAgendaTest : public AgendaBase {};

TEST_F(AvisosAgendaTest, DueRemindersAreShownOnceInTimeOrderAndStayShown) {
    compromisso(1, ANA, QDateTime(agora.date(), QTime(14, 30)), "Assinatura do contrato 5", 30);
    compromisso(2, ANA, QDateTime(agora.date(), QTime(14, 10)), "Vistoria do imóvel 12");
    compromisso(3, BRUNO, QDateTime(agora.date(), QTime(14, 5)), "Entrega de chaves");
    compromisso(4, ANA, QDateTime(agora.date(), QTime(15, 0)), "Visita ao imóvel 7");

    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 2);
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 0);
    ag::EsquecerAvisosExibidos();  // a new session: the marks are in the database
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 0);
    // The later one falls due in its turn, alone.
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora.addSecs(45 * 60)), 1);

    ASSERT_EQ(dialogos->Registros().size(), 2u);
    EXPECT_EQ(dialogos->Registros()[0].texto, "Compromissos da agenda:\n14:10 - Vistoria do imóvel 12\n14:30 - Assinatura do contrato 5");
    EXPECT_EQ(dialogos->Registros()[1].texto, "Compromissos da agenda:\n15:00 - Visita ao imóvel 7");
    EXPECT_EQ(valor("SELECT AVISADO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 3").toString(), "0");
}

TEST_F(AvisosAgendaTest, OnlyTheSignedInUsersRemindersAndNoneWithoutUser) {
    compromisso(1, ANA, QDateTime(agora.date(), QTime(14, 0)), "Da Ana");
    compromisso(2, BRUNO, QDateTime(agora.date(), QTime(14, 0)), "Do Bruno");
    banco.con().DefinirUsuario(0, QString());
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 0);
    banco.con().DefinirUsuario(BRUNO, "bruno");
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 1);
    ASSERT_EQ(dialogos->Registros().size(), 1u);
    EXPECT_EQ(dialogos->Registros()[0].texto, "Compromissos da agenda:\n14:00 - Do Bruno");
    EXPECT_EQ(valor("SELECT AVISADO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 1").toString(), "0");
}

TEST_F(AvisosAgendaTest, MovingAReminderedAppointmentRemindsAgain) {
    compromisso(1, ANA, QDateTime(agora.date(), QTime(14, 10)), "Vistoria do imóvel 12");
    auto& dm = agenda();  // read before the reminder marks the row
    ASSERT_EQ(ag::ExibirAvisosAgenda(agora), 1);
    ag::EsquecerAvisosExibidos();
    ASSERT_TRUE(dm.nClientDataSet.Locate("CODIGOCOMPROMISSO", {1}));
    dm.nClientDataSet.Edit();
    dm.Campo("DATAHORA").SetAsDateTime(QDateTime(agora.date(), QTime(16, 0)));
    dm.nClientDataSet.Post();
    EXPECT_EQ(valor("SELECT AVISADO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 1").toString(), "0");
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 0);
    EXPECT_EQ(ag::ExibirAvisosAgenda(QDateTime(agora.date(), QTime(15, 45))), 1);
    // Editing only the description keeps the mark.
    dm.nClientDataSet.Edit();
    dm.Digitar("DESCRICAO", "Vistoria do imóvel 12 (com o inquilino)");
    dm.nClientDataSet.Post();
    EXPECT_EQ(valor("SELECT AVISADO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 1").toString(), "1");
}

TEST_F(AvisosAgendaTest, UnloadingTheLibraryTakesTheRemindersAway) {
    compromisso(1, ANA, QDateTime(agora.date(), QTime(14, 0)), "Vistoria do imóvel 12");
    TnRegistro::Atual().FecharTodos();
    TnFrmMenu::FecharPacote("nPaxPkPb.dll");
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 0);
    EXPECT_TRUE(dialogos->Registros().empty());
    TnFrmMenu::AbrirPacote("nPaxPkPb.dll");
    EXPECT_EQ(ag::ExibirAvisosAgenda(agora), 1);
}

class AgendaModuloTest : public AgendaBase {};

TEST_F(AgendaModuloTest, ShowsOnlyTheCurrentUsersAppointments) {
    compromisso(1, ANA, QDateTime(agora.date(), QTime(9, 0)), "Da Ana");
    compromisso(2, BRUNO, QDateTime(agora.date(), QTime(9, 0)), "Do Bruno");
    compromisso(3, ANA, QDateTime(agora.date(), QTime(8, 0)), "Da Ana cedo");
    auto& dm = agenda();
    EXPECT_EQ(dm.Caption, "Agenda de Compromissos");
    ASSERT_EQ(dm.nClientDataSet.RecordCount(), 2);
    dm.nClientDataSet.First();
    EXPECT_EQ(dm.Campo("DESCRICAO").AsString(), "Da Ana cedo");  // in time order
    EXPECT_FALSE(dm.nClientDataSet.Locate("CODIGOCOMPROMISSO", {2}));
}

TEST_F(AgendaModuloTest, ANewAppointmentIsTheUsersInAnHourWithTheUsualLead) {
    auto& dm = agenda();
    const QDateTime antes = banco.con().DataHoraAtual();
    dm.nClientDataSet.Append();
    const QDateTime depois = banco.con().DataHoraAtual();
    EXPECT_EQ(dm.Campo("CODIGOUSUARIO").AsInteger(), ANA);
    EXPECT_EQ(dm.Campo("CODIGOUSUARIOAGENDOU").AsInteger(), ANA);
    const QDateTime quando = dm.Campo("DATAHORA").AsDateTime();
    EXPECT_GE(quando, antes.addSecs(3600 - 60));
    EXPECT_LE(quando, depois.addSecs(3600));
    EXPECT_EQ(dm.Campo("AVISARMINUTOS").AsInteger(), 15);
    EXPECT_EQ(dm.Campo("CONCLUIDO").AsString(), "0");
    EXPECT_EQ(dm.Campo("AVISADO").AsString(), "0");
    const int codigo = dm.Campo("CODIGOCOMPROMISSO").AsInteger();
    EXPECT_GT(codigo, 0);
    dm.Digitar("DESCRICAO", "Vistoria do imóvel 12");
    dm.nClientDataSet.Post();

    EXPECT_EQ(valor(QString("SELECT CODIGOUSUARIO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = %1").arg(codigo)).toInt(), ANA);
    EXPECT_EQ(valor(QString("SELECT AVISARMINUTOS FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = %1").arg(codigo)).toInt(), 15);
    EXPECT_EQ(valor(QString("SELECT DATAHORA FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = %1").arg(codigo)).toDateTime(), quando);
    // A second appointment takes another key.
    dm.nClientDataSet.Append();
    EXPECT_NE(dm.Campo("CODIGOCOMPROMISSO").AsInteger(), codigo);
    dm.nClientDataSet.Cancel();
}

TEST_F(AgendaModuloTest, AnAppointmentWithoutDescriptionIsRefused) {
    auto& dm = agenda();
    dm.nClientDataSet.Append();
    try {
        dm.nClientDataSet.Post();
        FAIL() << "an appointment without description was stored";
    } catch (const EnFieldErro& e) {
        EXPECT_EQ(e.Campo().toUpper(), "DESCRICAO");
        EXPECT_EQ(e.mensagem(), "O campo Descrição é obrigatório.");
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AGENDACOMPROMISSO").toInt(), 0);
}

// Booking for someone: for oneself always, for another user only with the right.
struct CasoDono {
    const char* nome;
    bool comDireito;
    int dono;
    bool gravado;
};

void PrintTo(const CasoDono& c, std::ostream* os) { *os << c.nome; }

class AgendaDireitoTest : public AgendaBase, public ::testing::WithParamInterface<CasoDono> {};

TEST_P(AgendaDireitoTest, BookingForAnotherUserTakesTheRight) {
    const CasoDono& c = GetParam();
    if (c.comDireito) Ndireitos::Conceder(banco.con(), ANA, ag::actDireitoAgendaCompromisso());
    auto& dm = agenda();
    dm.nClientDataSet.Append();
    dm.Digitar("DESCRICAO", "Vistoria do imóvel 12");
    dm.Digitar("CODIGOUSUARIO", QString::number(c.dono));
    const int codigo = dm.Campo("CODIGOCOMPROMISSO").AsInteger();
    if (c.gravado) {
        dm.nClientDataSet.Post();
        EXPECT_EQ(valor(QString("SELECT CODIGOUSUARIO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = %1").arg(codigo)).toInt(), c.dono);
        EXPECT_EQ(valor(QString("SELECT CODIGOUSUARIOAGENDOU FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = %1").arg(codigo)).toInt(),
                  ANA);
    } else {
        try {
            dm.nClientDataSet.Post();
            FAIL() << "booked for another user without the right";
        } catch (const EnFieldErro& e) {
            EXPECT_EQ(e.Campo().toUpper(), "CODIGOUSUARIO");
            EXPECT_EQ(e.mensagem(), "Você não tem permissão para agendar compromissos para outros usuários.");
        }
        EXPECT_EQ(dm.nClientDataSet.State(), dsInsert);  // the row is kept for the user to mend
        EXPECT_EQ(valor("SELECT COUNT(*) FROM AGENDACOMPROMISSO").toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, AgendaDireitoTest,
                         ::testing::Values(CasoDono{"ParaSiSemDireito", false, ANA, true},
                                           CasoDono{"ParaOutroSemDireito", false, BRUNO, false},
                                           CasoDono{"ParaOutroComDireito", true, BRUNO, true}),
                         [](const ::testing::TestParamInfo<CasoDono>& i) { return std::string(i.param.nome); });

TEST_F(AgendaModuloTest, HandingAnOwnAppointmentToAnotherUserTakesTheRight) {
    compromisso(1, ANA, QDateTime(agora.date(), QTime(9, 0)), "Da Ana");
    auto& dm = agenda();
    ASSERT_TRUE(dm.nClientDataSet.Locate("CODIGOCOMPROMISSO", {1}));
    dm.Digitar("CODIGOUSUARIO", QString::number(BRUNO));
    EXPECT_THROW(dm.nClientDataSet.Post(), EnFieldErro);
    EXPECT_EQ(valor("SELECT CODIGOUSUARIO FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 1").toInt(), ANA);
    dm.nClientDataSet.Cancel();
    // Changing anything else of one's own appointment needs no right.
    dm.nClientDataSet.Edit();
    dm.Campo("AVISARMINUTOS").SetAsInteger(60);
    dm.nClientDataSet.Post();
    EXPECT_EQ(valor("SELECT AVISARMINUTOS FROM AGENDACOMPROMISSO WHERE CODIGOCOMPROMISSO = 1").toInt(), 60);
}

}  // namespace
