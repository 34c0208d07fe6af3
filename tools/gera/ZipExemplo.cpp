#include "gera/ZipExemplo.h"

namespace gera {

namespace {

TemposNtfs Tempos(int dia, int hora) {
    TemposNtfs t;
    t.ultimaEscrita = FileTime(2024, 3, dia, hora, 15, 30);
    t.ultimoAcesso = FileTime(2024, 3, dia + 1, hora, 0, 0);
    t.criacao = FileTime(2024, 2, dia, 9, 0, 0);
    return t;
}

EntradaZip Com(EntradaZip e, int dia, int hora) {
    e.dataHoraDos = DataHoraDos(2024, 3, dia, hora, 15, 30);
    e.ntfs = Tempos(dia, hora);
    return e;
}

}  // namespace

std::vector<EntradaZip> EntradasDeExemplo() {
    std::string relatorio;
    for (int i = 1; i <= 40; ++i) {
        relatorio += "Relatório anual — seção " + std::to_string(i) +
                     ": vendas, estoque e manutenção em ordem.\r\n";
    }
    std::vector<EntradaZip> v;
    v.push_back(Com(PastaZip(W("Documentos/")), 4, 10));
    v.push_back(Com(ArquivoZip(W("Documentos/Relatório anual.txt"), relatorio), 5, 11));
    v.push_back(Com(ArquivoZip(W("Documentos/Orçamento 2024.csv"),
                               "item;valor\r\nCafé;12,50\r\nPão;7,00\r\nAçúcar;5,25\r\n",
                               MetodoZip::Armazenado),
                    6, 14));
    v.push_back(Com(ArquivoZip(W("Documentos/vazio.txt"), "", MetodoZip::Armazenado), 7, 8));
    v.push_back(Com(PastaZip(W("Fotos de férias/")), 8, 16));
    EntradaZip foto;
    foto.nome = W("Fotos de férias/Praia ensolarada.bin");
    foto.conteudo = ConteudoAleatorio(3000, 7);
    foto.metodo = MetodoZip::Armazenado;
    v.push_back(Com(foto, 9, 17));
    v.push_back(
        Com(ArquivoZip(W("Leia-me.txt"),
                       "Exemplo de backup do K.A.P Backup.\r\nRestaure com o K.A.P Restaura.\r\n"),
            10, 9));
    v.back().atributos = 0x21;  // somente leitura + arquivo
    return v;
}

}  // namespace gera
