// Persons of the real-estate base: the person register, person groups (owners,
// tenants, guarantors), the owner and tenant lists the rental modules look up, bank
// accounts, banks and agencies.
#include "ModulosIrmaos.h"

using kiv::irmaos::TnTabelaDecl;

#define KIV_CAMPOS_PESSOA                                                                                                 \
    d.Campo("CODIGOPESSOAFIN").Rotulo("Pessoa"), d.Campo("NOME").Obrigatorio().Rotulo("Nome"),                            \
        d.Campo("TIPOINSCFEDERAL").Rotulo("Tipo de Inscrição").NomesValores("1=Pessoa Física;2=Pessoa Jurídica;9=Outro"), \
        d.Campo("INSCFEDERAL").Rotulo("CPF/CNPJ"), d.Campo("APELIDO").Rotulo("Apelido")

KIV_MODULO_IRMAO(TnDuzDMPESSOAFINANCEIRO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM PESSOAFINANCEIRO t_t",
                               .ordem = "CODIGOPESSOAFIN",
                               .caption = "Pessoa",
                               .cadCons = "TnDuzDCPESSOAFINANCEIRO",
                               .menu = "Pessoas",
                               .categoria = "01 Cadastros\\Pessoas\\10 Pessoas",
                               .index = 1}),
                 KIV_CAMPOS_PESSOA, d.Campo("CODIGOPESSOAFIN").AutoIncrementar())
KIV_MODULO_IRMAO(TnDuzDCPESSOAFINANCEIRO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM PESSOAFINANCEIRO t_t",
                               .ordem = "CODIGOPESSOAFIN",
                               .caption = "Pessoas",
                               .tipoForm = ntfConGrid,
                               .cadCons = "TnDuzDMPESSOAFINANCEIRO"}),
                 KIV_CAMPOS_PESSOA)

// The persons of one group (PESSOAGRUPO): 1 owners, 2 tenants.
template <int Grupo>
class TnDuzDCPessoaDoGrupo : public TnDMClientDataSet {
protected:
    void DataModuleCreate() override {
        TnDMClientDataSet::DataModuleCreate();
        CondicaoExtra = QStringLiteral(
                            "EXISTS (SELECT 1 FROM PESSOAGRUPO g WHERE g.CODIGOPESSOAFIN = t_t.CODIGOPESSOAFIN "
                            "AND g.TIPOGRUPOPESSOA = %1)")
                            .arg(Grupo);
    }
};

class TnDuzDCPESSOAINQUILINO : public TnDuzDCPessoaDoGrupo<2> {
    KIV_CLASSE(TnDuzDCPESSOAINQUILINO)
public:
    static void Declarar(TnDeclaracaoTabela& d) {
        kiv::irmaos::Declarar(d, {.select = "SELECT t_t.* FROM PESSOAFINANCEIRO t_t",
                                  .ordem = "CODIGOPESSOAFIN",
                                  .caption = "Inquilinos",
                                  .tipoForm = ntfConGrid,
                                  .cadCons = "TnDuzDMPESSOAFINANCEIRO"});
        KIV_CAMPOS_PESSOA;
        d.Campo("CODIGOPESSOAFIN").Rotulo("Inquilino");
    }
};
KIV_REGISTRAR_MODULO(TnDuzDCPESSOAINQUILINO)

class TnDuzDCPESSOAPROPRIETARIO : public TnDuzDCPessoaDoGrupo<1> {
    KIV_CLASSE(TnDuzDCPESSOAPROPRIETARIO)
public:
    static void Declarar(TnDeclaracaoTabela& d) {
        kiv::irmaos::Declarar(d, {.select = "SELECT t_t.* FROM PESSOAFINANCEIRO t_t",
                                  .ordem = "CODIGOPESSOAFIN",
                                  .caption = "Proprietários",
                                  .tipoForm = ntfConGrid,
                                  .cadCons = "TnDuzDMPESSOAFINANCEIRO"});
        KIV_CAMPOS_PESSOA;
        d.Campo("CODIGOPESSOAFIN").Rotulo("Proprietário");
    }
};
KIV_REGISTRAR_MODULO(TnDuzDCPESSOAPROPRIETARIO)

KIV_MODULO_IRMAO(TnDuzDMPESSOAGRUPO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM PESSOAGRUPO t_t",
                               .ordem = "CODIGOPESSOAFIN;TIPOGRUPOPESSOA",
                               .caption = "Grupos de Pessoas",
                               .tipoForm = ntfCadGrid,
                               .menu = "Grupos de Pessoas",
                               .categoria = "01 Cadastros\\Pessoas\\10 Pessoas",
                               .index = 2}),
                 d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").Obrigatorio(),
                 d.Campo("TIPOGRUPOPESSOA")
                     .Obrigatorio()
                     .Rotulo("Grupo")
                     .NomesValores("0=Adquirente;1=Proprietário;2=Inquilino;10=Fiador;12=Lotérico;14=Conta de Vendas"),
                 d.Campo("LCTOSYS").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Lançado pelo Sistema"))

KIV_MODULO_IRMAO(TnDuzDMPESSOACONTABANC,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM PESSOACONTABANC t_t",
                               .ordem = "CODIGOPESSOAFIN;CODIGOCONTABANC",
                               .caption = "Conta Bancária",
                               .cadCons = "TnDuzDCPESSOACONTABANC",
                               .menu = "Contas Bancárias",
                               .categoria = "01 Cadastros\\Pessoas\\30 Bancos",
                               .index = 3}),
                 d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").Obrigatorio(),
                 d.Campo("CODIGOCONTABANC").AutoIncrementar().Rotulo("Conta"),
                 d.Campo("CODIGOPESSOATITULAR").Dicionario("CODIGOPESSOAFIN").Rotulo("Titular"),
                 d.Campo("CODIGOAGENCIABANC").Dicionario("CODIGOAGENCIABANC"), d.Campo("NRCONTABANC").Rotulo("Número da Conta"),
                 d.Campo("DGCONTABANC").Rotulo("Dígito"), d.Campo("PADRAO").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Padrão"),
                 d.Campo("TIPOCONTA").Rotulo("Tipo de Conta").NomesValores("1=Conta Corrente;2=Poupança"))
KIV_MODULO_IRMAO(TnDuzDCPESSOACONTABANC, (TnTabelaDecl{.select = "SELECT t_t.* FROM PESSOACONTABANC t_t",
                                                       .ordem = "CODIGOPESSOAFIN;CODIGOCONTABANC",
                                                       .caption = "Contas Bancárias",
                                                       .tipoForm = ntfConGrid,
                                                       .cadCons = "TnDuzDMPESSOACONTABANC"}))

KIV_MODULO_IRMAO(TnDuzDMBANCO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM BANCO t_t",
                               .ordem = "CODIGOBANCO",
                               .caption = "Banco",
                               .cadCons = "TnDuzDCBANCO",
                               .menu = "Bancos",
                               .categoria = "01 Cadastros\\Pessoas\\30 Bancos",
                               .index = 1}),
                 d.Campo("CODIGOBANCO").Obrigatorio().Rotulo("Banco"), d.Campo("NOMEBANCO").Obrigatorio().Rotulo("Nome"))
KIV_MODULO_IRMAO(TnDuzDCBANCO, (TnTabelaDecl{.select = "SELECT t_t.* FROM BANCO t_t",
                                             .ordem = "CODIGOBANCO",
                                             .caption = "Bancos",
                                             .tipoForm = ntfConGrid,
                                             .cadCons = "TnDuzDMBANCO"}))
KIV_MODULO_IRMAO(TnDuzDMAGENCIABANC,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM AGENCIABANC t_t",
                               .ordem = "CODIGOAGENCIABANC",
                               .caption = "Agência",
                               .cadCons = "TnDuzDCAGENCIABANC",
                               .menu = "Agências",
                               .categoria = "01 Cadastros\\Pessoas\\30 Bancos",
                               .index = 2}),
                 d.Campo("CODIGOAGENCIABANC").AutoIncrementar().Rotulo("Agência"),
                 d.Campo("CODIGOBANCO").Dicionario("CODIGOBANCO").Obrigatorio(), d.Campo("NRAGENCIA").Rotulo("Número"),
                 d.Campo("DGAGENCIA").Rotulo("Dígito"), d.Campo("NOMEAGENCIA").Rotulo("Nome"))
KIV_MODULO_IRMAO(TnDuzDCAGENCIABANC, (TnTabelaDecl{.select = "SELECT t_t.* FROM AGENCIABANC t_t",
                                                   .ordem = "CODIGOAGENCIABANC",
                                                   .caption = "Agências",
                                                   .tipoForm = ntfConGrid,
                                                   .cadCons = "TnDuzDMAGENCIABANC"}))
