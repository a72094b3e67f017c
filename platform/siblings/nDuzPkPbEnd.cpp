// The address register of the real-estate base: streets, districts, municipalities,
// addresses and the addresses of persons.
#include "ModulosIrmaos.h"

using kiv::irmaos::TnTabelaDecl;

KIV_MODULO_IRMAO(TnDuzDMLOGRADORO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM LOGRADORO t_t", .ordem = "CODIGOLOGRADORO", .caption = "Logradouros",
                               .tipoForm = ntfCadGrid, .menu = "Logradouros", .categoria = "01 Cadastros\\20 Endereços", .index = 2}),
                 d.Campo("CODIGOLOGRADORO").AutoIncrementar().Rotulo("Logradouro"),
                 d.Campo("NOMELOGRADORO").Obrigatorio().Rotulo("Nome"))
KIV_MODULO_IRMAO(TnDuzDMBAIRRO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM BAIRRO t_t", .ordem = "CODIGOBAIRRO", .caption = "Bairros",
                               .tipoForm = ntfCadGrid, .menu = "Bairros", .categoria = "01 Cadastros\\20 Endereços", .index = 3}),
                 d.Campo("CODIGOBAIRRO").AutoIncrementar().Rotulo("Bairro"), d.Campo("NOMEBAIRRO").Obrigatorio().Rotulo("Nome"))
KIV_MODULO_IRMAO(TnDuzDMMUNICIPIO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM MUNICIPIO t_t", .ordem = "CODIGOMUNICIPIO", .caption = "Municípios",
                               .tipoForm = ntfCadGrid, .menu = "Municípios", .categoria = "01 Cadastros\\20 Endereços", .index = 4}),
                 d.Campo("CODIGOMUNICIPIO").AutoIncrementar().Rotulo("Município"),
                 d.Campo("NOMEMUNIC").Obrigatorio().Rotulo("Nome"), d.Campo("SIGLAESTADO").Rotulo("UF"),
                 d.Campo("CODIGOSIAFI").Rotulo("Código SIAFI"))
KIV_MODULO_IRMAO(TnDuzDMENDERECO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM ENDERECO t_t", .ordem = "CODIGOENDERECO", .caption = "Endereço",
                               .menu = "Endereços", .categoria = "01 Cadastros\\20 Endereços", .index = 1}),
                 d.Campo("CODIGOENDERECO").AutoIncrementar().Rotulo("Endereço"),
                 d.Campo("CODIGOTIPOLOGRADORO").Rotulo("Tipo de Logradouro"), d.Campo("CODIGOLOGRADORO").Rotulo("Logradouro"),
                 d.Campo("CODIGOBAIRRO").Rotulo("Bairro"), d.Campo("CODIGOMUNICIPIO").Rotulo("Município"),
                 d.Campo("CEP").Rotulo("CEP"), d.Campo("COMPLEMENTO").Rotulo("Complemento"))
KIV_MODULO_IRMAO(TnDuzDMPESSOAENDERECO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM PESSOAENDERECO t_t", .ordem = "CODIGOPESSOAFIN;CODIGOENDERECO",
                               .caption = "Endereços da Pessoa", .tipoForm = ntfCadGrid, .menu = "Endereços de Pessoas",
                               .categoria = "01 Cadastros\\20 Endereços", .index = 5}),
                 d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").Obrigatorio(),
                 d.Campo("CODIGOENDERECO").Obrigatorio().Rotulo("Endereço"),
                 d.Campo("PADRAO").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Padrão"),
                 d.Campo("NRENDERECO").Rotulo("Número"), d.Campo("COMPLEMENTO").Rotulo("Complemento"))
