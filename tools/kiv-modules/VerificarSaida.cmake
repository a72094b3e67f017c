# Runs kiv-modules with a settings file of its own and checks its listing.
set(ENV{KIV_CONFIG} "${CMAKE_CURRENT_BINARY_DIR}/kiv-modules-teste.ini")
file(REMOVE "$ENV{KIV_CONFIG}")
execute_process(COMMAND ${PROGRAMA} OUTPUT_VARIABLE saida ERROR_VARIABLE erros RESULT_VARIABLE codigo)
if(NOT codigo EQUAL 0)
  message(FATAL_ERROR "kiv-modules terminou com ${codigo}: ${erros}")
endif()
# Class lines: name, kind, key, selection requirement, library.
foreach(linha
    "TnKivDMSelecao\t0\t\t\tnKivPk"
    "TnDuzDCEmpresa\t2\tCODIGOESCRIT\t\tnDuzPkPb"
    "TnDuzDMIMOVEL\t1\tCODIGOESCRIT;CODIGOIMOVEL\tCODIGOESCRIT\tnDuzPkPb"
    "TnPaxDMAgendaUsuario\t1\tCODIGOCOMPROMISSO\t\tnPaxPkPb"
    "TnDuzDCPESSOAINQUILINO\t2\tCODIGOPESSOAFIN\t\tnDuzPkPbPes"
    "TnDuzDCPESSOAPROPRIETARIO\t2\tCODIGOPESSOAFIN\t\tnDuzPkPbPes"
    "TnDuzDMEvento\t1\tCODIGOEVENTO\t\tnDuzPkPb"
    "TnDuzDCEvento\t2\tCODIGOEVENTO\t\tnDuzPkPb")
  string(FIND "${saida}" "\n${linha}\n" pos)
  if(pos EQUAL -1)
    string(FIND "${saida}" "${linha}\n" pos0)
    if(NOT pos0 EQUAL 0)
      message(FATAL_ERROR "kiv-modules não listou: ${linha}\n--- saída ---\n${saida}")
    endif()
  endif()
endforeach()
# An action line: the agenda's menu item, then the two rights of module 52.
foreach(acao
    "\tAgenda de Compromissos\t1\t\t-1\tFalse\tTrue\tTrue\t50;51;52;53\n"
    "\t01 Cadastros\\Pessoas\\20 -Interessados\\\tUsuário Pode Acessar Todos os Interessados\t5\t\t-1\tFalse\tTrue\tTrue\t"
    "\tPode Agendar Compromissos para Outros Usuários\t0\t\t-1\tFalse\tFalse\tTrue\t")
  string(FIND "${saida}" "${acao}" pos)
  if(pos EQUAL -1)
    message(FATAL_ERROR "kiv-modules não listou a ação: ${acao}\n--- saída ---\n${saida}")
  endif()
endforeach()
