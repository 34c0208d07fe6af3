// As traduções do próprio Qt (diálogos de arquivo e de pastas, menus de contexto
// dos campos, botões padrão) para o português do Brasil.
#pragma once

class QCoreApplication;

// Antes de criar a aplicação: as datas que o Qt escreve com a língua do sistema
// (as do diálogo de arquivos) saem em português, a menos que LC_ALL escolha outra.
void PreparaLinguaDasDatas();

// Instala na aplicação as traduções do Qt para pt_BR e faz do português do
// Brasil a língua padrão. false quando o arquivo de traduções não foi achado (os
// textos do Qt ficam em inglês; os do programa, não).
bool CarregaTraducoesDoQt(QCoreApplication& aplicacao);
