// Financial-module lists the rental modules look up: accounts and accounting histories.
#include "ModulosIrmaos.h"

using kiv::irmaos::TnTabelaDecl;

KIV_MODULO_IRMAO(TnYstDMYSTCONTA,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM YSTCONTA t_t",
                               .ordem = "CODIGOCONTA",
                               .caption = "Conta",
                               .cadCons = "TnYstDCYSTCONTA",
                               .menu = "Contas",
                               .categoria = "01 Cadastros\\60 Financeiro",
                               .index = 1,
                               .modulos = "nYst;nKiv"}),
                 d.Campo("CODIGOCONTA").Obrigatorio().Rotulo("Conta"), d.Campo("DESCRCONTA").Rotulo("Descrição"),
                 d.Campo("TIPOCONTA").Rotulo("Tipo").NomesValores("1=Sintética;2=Analítica"),
                 d.Campo("CODIGOCONTABANC").Rotulo("Conta Bancária"), d.Campo("CODIGOPESSOACONTA").Rotulo("Pessoa da Conta"))
KIV_MODULO_IRMAO(TnYstDCYSTCONTA, (TnTabelaDecl{.select = "SELECT t_t.* FROM YSTCONTA t_t",
                                                .ordem = "CODIGOCONTA",
                                                .caption = "Contas",
                                                .tipoForm = ntfConGrid,
                                                .cadCons = "TnYstDMYSTCONTA"}))
KIV_MODULO_IRMAO(TnYstDMYSTHISTORICO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM YSTHISTORICO t_t",
                               .ordem = "CODIGOHISTHUL",
                               .caption = "Históricos",
                               .tipoForm = ntfCadGrid,
                               .cadCons = "TnYstDCYSTHISTORICO",
                               .menu = "Históricos",
                               .categoria = "01 Cadastros\\60 Financeiro",
                               .index = 2,
                               .modulos = "nYst;nKiv"}),
                 d.Campo("CODIGOHISTHUL").Obrigatorio().Rotulo("Histórico"), d.Campo("DESCRHISTHUL").Rotulo("Descrição"))
KIV_MODULO_IRMAO(TnYstDCYSTHISTORICO, (TnTabelaDecl{.select = "SELECT t_t.* FROM YSTHISTORICO t_t",
                                                    .ordem = "CODIGOHISTHUL",
                                                    .caption = "Históricos",
                                                    .tipoForm = ntfConGrid,
                                                    .cadCons = "TnYstDMYSTHISTORICO"}))
