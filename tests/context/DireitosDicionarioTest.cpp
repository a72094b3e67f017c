// The rights hook of module 52, the data dictionary and the agenda functions.
#include "AmbienteShell.h"
#include "Acoes.h"
#include "Campos.h"
#include "Pacotes.h"
#include "TnDMClientDataSet.h"
#include "TnDM.h"
#include "nPaxSFuncoesAgenda.h"

namespace {

class DireitosTest : public kiv::teste::AmbienteShell {};

TEST_F(DireitosTest, TheHookAtModule52AddsTheTwoRightsOnlyActions) {
    // Opening the package is what installs the hook, so it has to come before the lookup.
    TnFrmMenu::AbrirPacote("nKivPk.dll");
    const auto* hook = Ndmdireitousuario_u::FOnGerarPrincActionMods().Pegar(52);
    // An ASSERT, because the pointer is dereferenced just below.
    ASSERT_NE(hook, nullptr);
    TnListaAcoes lista;
    // Counts runs of the callback handed to the hook. It must stay at 0, since the hook only
    // describes actions and executes none.
    int executados = 0;
    (*hook)(
        lista, [&](TnAction&) { ++executados; }, TnConjuntoModulos{52});
    // Stops the test here if the count is wrong, before the two elements are read by index.
    ASSERT_EQ(lista.Count(), 2);

    const TnAction& a = lista[0];
    EXPECT_EQ(a.Name, "DireitoInteressado");
    EXPECT_EQ(a.Category, "01 Cadastros\\Pessoas\\20 -Interessados\\");
    EXPECT_EQ(a.Caption, "Usuário Pode Acessar Todos os Interessados");
    EXPECT_EQ(a.Index, 5);
    EXPECT_EQ(a.Tag, 3);
    EXPECT_TRUE(a.ControlaDireito);
    // The list the hook was given owns the action, so the reference is good only as long as lista
    // lives.
    EXPECT_EQ(a.Owner, &lista);
    EXPECT_FALSE(a.OnExecute);  // owns no command

    const TnAction& b = lista[1];
    // The name comes from the agenda unit's own function, so the right and the code that asks for
    // it cannot drift apart.
    EXPECT_EQ(b.Name, nPaxSFuncoesAgenda_U::actDireitoAgendaCompromisso());
    EXPECT_EQ(b.Category, "02 Movimentos\\50 Permissão Agenda Compromissos");
    EXPECT_EQ(b.Caption, "Pode Agendar Compromissos para Outros Usuários");
    // The action exists to be granted or denied on the rights screen and gets no menu item.
    EXPECT_FALSE(b.CriarMenu);
    EXPECT_TRUE(b.ControlaDireito);
    EXPECT_FALSE(b.OnExecute);
    EXPECT_EQ(executados, 0);
}

TEST_F(DireitosTest, TheSelectionClassIsInstalledAtModule52) {
    TnFrmMenu::AbrirPacote("nKivPk.dll");
    // This registration holds the name of a class, not an object, so the name must also resolve in
    // the registry, as the last check confirms.
    const QString* classe = Ndmselecao_u::FnDMSelecaoClass().Pegar(52);
    ASSERT_NE(classe, nullptr);
    EXPECT_EQ(*classe, "TnKivDMSelecao");
    EXPECT_NE(TnRegistro::Atual().Procurar(*classe), nullptr);
}

class DicionarioTest : public kiv::teste::AmbienteShell {
protected:
    // The dictionary exists only while its library is open, so the library is opened after the
    // base setup and before any test body asks for an entry.
    void SetUp() override {
        AmbienteShell::SetUp();
        TnFrmMenu::AbrirPacote("BriskdicVestar.dll");
        ASSERT_NE(Dicionario(), nullptr);
    }
    // Throws with the entry's name instead of returning null. An ASSERT cannot be used here,
    // because it needs a function that returns void.
    const TnEntradaDicionario& e(const char* nome) {
        const TnEntradaDicionario* x = Dicionario()->Entrada(nome);
        if (!x) throw std::runtime_error(std::string("sem a entrada ") + nome);
        return *x;
    }
};

TEST_F(DicionarioTest, GenericEntries) {
    EXPECT_EQ(e("DICSIMNAO").tipo, TnTipoCampo::Texto);
    EXPECT_EQ(e("DICSIMNAO").nomesValores, "0=Não;1=Sim");
    EXPECT_EQ(e("dicsimnao").nome, "DICSIMNAO");  // names without regard to case
    EXPECT_EQ(e("DICDATA").tipo, TnTipoCampo::Data);
    EXPECT_EQ(e("DICDATAMESANO").tipo, TnTipoCampo::Data);
    // Month and year is a full date as far as its type goes; just the display format leaves out
    // the day.
    EXPECT_EQ(e("DICDATAMESANO").formato, "mm/yyyy");
    EXPECT_EQ(e("DICVALOR").tipo, TnTipoCampo::Decimal);
    EXPECT_EQ(e("DICVALOR").escala, 2);
    // Nothing of the dictionary is floating point: "double" entries are exact decimals.
    EXPECT_EQ(e("DICDOUBLE").tipo, TnTipoCampo::Decimal);
    EXPECT_EQ(e("DICPERCENTUAL").escala, 6);
    EXPECT_EQ(e("DICSTR100").tamanho, 100);
    // Asks the dictionary directly, because e() would throw for a missing entry.
    EXPECT_EQ(Dicionario()->Entrada("NAOEXISTE"), nullptr);
}

TEST_F(DicionarioTest, EnumerationsWithTheStoredValues) {
    // The format is "stored value=label", separated by semicolons. The numbers are what the tables
    // hold, so a changed number would give existing rows another meaning.
    EXPECT_EQ(e("TIPOPERIODICIDADE").nomesValores, "0=Mensal;1=Bimestral;2=Trimestral;3=Quadrimestral;4=Semestral;5=Anual");
    EXPECT_EQ(e("TIPOCOBRANCA").nomesValores, "1=Carteira;2=Boleto Bancário");
    EXPECT_EQ(e("TIPOREPASSE").nomesValores, "0=Carteira;1=Cheque;2=Depósito;3=Rateio Depósito;4=Rateio Cheque");
    EXPECT_EQ(e("TIPOTRANSFERENCIA").nomesValores, "1=DOC e TED;2=Somente TED");
    EXPECT_EQ(e("SITUACAO").nomesValores, "0=Aberta;1=Quitada");
    EXPECT_TRUE(e("SITUACAOCHEQUE").nomesValores.contains("0=") && e("SITUACAOCHEQUE").nomesValores.contains("5="));
    // The receipts read day kind 0 as business days and 1 as calendar days.
    EXPECT_EQ(e("TIPODIA").nomesValores, "0=Dia Útil;1=Dia Corrido");
}

// The financial module's accounts: 2 is an analytic account (it takes postings), 1 a synthetic one.
TEST_F(DicionarioTest, TheAccountTypeLabelsFollowTheStoredValues) {
    TnFrmMenu::AbrirPacote("nYstPkPb.dll");
    // The module belongs to this pointer, and tab below points into the same object, so dm has to
    // stay in scope until the last check.
    TnDMPtr dm = Nutilform::CriarDMNovo("TnYstDMYSTCONTA");
    auto* tab = dynamic_cast<TnDMClientDataSet*>(dm.get());
    ASSERT_NE(tab, nullptr);
    // Read from the field of an opened module and not from the dictionary, so it covers the labels
    // as they arrive at the column.
    EXPECT_EQ(tab->nClientDataSet.FieldByName("TIPOCONTA").Definicao.NomesValores, "1=Sintética;2=Analítica");
}

// The entries of the IRRF tables and of the property search.
TEST_F(DicionarioTest, IrrfAndPropertySearchEntries) {
    TnFrmMenu::AbrirPacote("nKivPk.dll");
    // An entry's consulta names the class that looks the code up. It can be found only once the
    // library that registers it is open.
    const TnClasseModulo* c = TnRegistro::Atual().Procurar(e("CODIGOIRRF").consulta);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tipoObjeto(), 2);
    for (const char* nome : {"CODIGOIRRFFAIXA", "CODIGOEMPREEND", "CODIGOLOGRADORO", "CODIGOBAIRRO"})
        EXPECT_EQ(e(nome).tipo, TnTipoCampo::Inteiro) << nome;
    EXPECT_EQ(e("REF").tamanho, 20);
}

TEST_F(DicionarioTest, LookupsOfTheSiblingModulesFindRegisteredListModules) {
    // Each library registers its own list classes, so all four must be open before the lookups
    // below can resolve.
    for (const char* lib : {"nDuzPkPb.dll", "nDuzPkPbPes.dll", "nDuzPkPbEnd.dll", "nYstPkPb.dll"}) TnFrmMenu::AbrirPacote(lib);
    // A property code is unique only within its company, so the link needs both columns. The bank
    // account depends on its person in the same way.
    EXPECT_EQ(e("CODIGOIMOVEL").linkKeyFields, "CODIGOESCRIT;CODIGOIMOVEL");
    EXPECT_EQ(e("CODIGOCONTABANC").linkKeyFields, "CODIGOPESSOAFIN;CODIGOCONTABANC");
    int verificadas = 0;
    for (const char* nome :
         {"CODIGOESCRIT", "CODIGOIMOVEL", "CODIGOPESSOAFIN", "CODIGOINQUILINO", "CODIGOPROPRIETARIO", "CODIGOEVENTO", "CODIGOCONTABANC",
          "CODIGOBANCO", "CODIGOAGENCIABANC", "CODIGOINDICEREAJUST", "CODIGOCONTA", "CODIGOHISTHULYST"}) {
        // Adds the entry name to a failure message, since the checks in the loop do not say which
        // entry they were on.
        SCOPED_TRACE(nome);
        const auto& x = e(nome);
        ASSERT_FALSE(x.consulta.isEmpty());
        const TnClasseModulo* c = TnRegistro::Atual().Procurar(x.consulta);
        ASSERT_NE(c, nullptr) << x.consulta.toStdString();
        EXPECT_EQ(c->tipoObjeto(), 2);  // list modules
        ++verificadas;
    }
    // Has to match the length of the list above, so adding an entry there means raising this
    // number.
    EXPECT_EQ(verificadas, 12);
}

// Every entry the lease modules name is in the dictionary, and every column they show has
// a caption of its own (from the module or the dictionary).
TEST_F(DicionarioTest, TheLeaseModulesFindEveryEntryTheyNameAndACaptionForEveryColumn) {
    TnFrmMenu::AbrirPacote("nKivPk.dll");
    int modulos = 0;
    // Problems are collected instead of failing at the first, so one run names them all as
    // module.field.
    QStringList faltando, semCaption;
    for (const QString& nome : TnRegistro::Atual().Nomes()) {
        const TnClasseModulo* c = TnRegistro::Atual().Procurar(nome);
        // Keeps to the classes of the lease library that declare a table. The library name is
        // compared in lower case, without the extension used to open it.
        if (!c || c->biblioteca != "nkivpk" || !c->declarar) continue;
        TnDMPtr dm = Nutilform::CriarDMNovo(nome);
        auto* tab = dynamic_cast<TnDMClientDataSet*>(dm.get());
        if (!tab) continue;
        ++modulos;
        for (const auto& f : tab->nClientDataSet.Campos()) {
            const QString entrada = f->Definicao.Dicionario;
            if (!entrada.isEmpty() && !Dicionario()->Entrada(entrada)) faltando << nome + "." + f->FieldName() + ":" + entrada;
            // A label equal to the field name is taken as no caption at all. IRRF is exempt,
            // because there the name is itself the caption. Hidden fields are not checked.
            if (f->Visible && f->DisplayLabel.trimmed() == f->FieldName() && f->FieldName() != "IRRF")
                semCaption << nome + "." + f->FieldName();
        }
    }
    // Guards against a filter that matches nothing, in which case both lists would be empty and
    // the test would pass without checking anything.
    EXPECT_GE(modulos, 15);
    EXPECT_TRUE(faltando.isEmpty()) << faltando.join(", ").toStdString();
    EXPECT_TRUE(semCaption.isEmpty()) << semCaption.join(", ").toStdString();
    EXPECT_EQ(e("CODIGOCONTRATOLOCACAO").rotulo, "Aditivo");
    EXPECT_EQ(e("DICMEMO500").tamanho, 500);
    EXPECT_EQ(e("REGRAVALOR").tamanho, 100);
    EXPECT_EQ(e("SEQSMALL").tipo, TnTipoCampo::SmallInt);
}

TEST_F(DicionarioTest, UnloadingTheLibraryTakesTheDictionaryAway) {
    // Until the library is opened again Dicionario() is null, so the helper e() must not be called
    // in between.
    TnFrmMenu::FecharPacote("BriskdicVestar.dll");
    EXPECT_EQ(Dicionario(), nullptr);
    TnFrmMenu::AbrirPacote("BriskdicVestar.dll");
    EXPECT_NE(Dicionario(), nullptr);
}

class AgendaTest : public kiv::teste::AmbienteShell {
protected:
    // The reminder source and the record of reminders already shown live outside the fixture.
    // Without this reset a later test would inherit them, and a reminder with the same code could
    // count as shown.
    void TearDown() override {
        nPaxSFuncoesAgenda_U::DefinirFonteAvisos(nullptr);
        nPaxSFuncoesAgenda_U::EsquecerAvisosExibidos();
        AmbienteShell::TearDown();
    }
};

TEST_F(AgendaTest, TimerIntervalFromTheSettingsInSeconds) {
    EXPECT_EQ(nPaxSFuncoesAgenda_U::PegarTempoAtualizaAgenda(), 60000);
    // The setting is in seconds and the result in milliseconds. "30" gives 30000, text that is not
    // a number falls back to the default of 60000, and values that are too small or negative are
    // raised to 10000.
    for (const auto& [valor, esperado] : std::vector<std::pair<QString, int>>{{"30", 30000}, {"abc", 60000}, {"2", 10000}, {"-5", 10000}}) {
        Nutilconfig::nConfig().Gravar("Agenda", "TempoAtualizacao", valor);
        EXPECT_EQ(nPaxSFuncoesAgenda_U::PegarTempoAtualizaAgenda(), esperado) << valor.toStdString();
    }
}

TEST_F(AgendaTest, DueRemindersAreShownOnceInOneMessage) {
    const QDateTime agora(QDate(2021, 3, 1), QTime(9, 0));
    EXPECT_EQ(nPaxSFuncoesAgenda_U::ExibirAvisosAgenda(agora), 0);  // no source: nothing
    // The source returns what is due at the given time, including reminders it returned before.
    // Leaving out those already shown is the job of ExibirAvisosAgenda.
    nPaxSFuncoesAgenda_U::DefinirFonteAvisos([](const QDateTime& t) {
        std::vector<nPaxSFuncoesAgenda_U::TnAviso> v{{"1", "09:00 Vistoria do imóvel 10"}};
        if (t.time() >= QTime(10, 0)) v.push_back({"2", "10:00 Assinatura do contrato 5"});
        return v;
    });
    EXPECT_EQ(nPaxSFuncoesAgenda_U::ExibirAvisosAgenda(agora), 1);
    EXPECT_EQ(nPaxSFuncoesAgenda_U::ExibirAvisosAgenda(agora), 0);  // already shown
    // One hour later, at 10:00, the source returns both reminders, but the first was already
    // shown, so the result is 1.
    EXPECT_EQ(nPaxSFuncoesAgenda_U::ExibirAvisosAgenda(agora.addSecs(3600)), 1);
    // Four calls led to two dialogs: the one without a source and the repeated one opened none.
    ASSERT_EQ(dialogos->Registros().size(), 2u);
    EXPECT_EQ(dialogos->Registros()[0].texto, "Compromissos da agenda:\n09:00 Vistoria do imóvel 10");
    EXPECT_EQ(dialogos->Registros()[1].texto, "Compromissos da agenda:\n10:00 Assinatura do contrato 5");
    EXPECT_EQ(dialogos->Registros()[1].tipo, TnTipoDialogo::Informacao);
}

}  // namespace
