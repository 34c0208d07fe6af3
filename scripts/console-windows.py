#!/usr/bin/env python3
"""O kap-restaura-cli.exe sob o Wine num terminal (pseudoterminal): o Wine dá a ele
um console de verdade. Espera TEXTO aparecer na tela, digita TECLAS (com os escapes
do Python: "\\x03" é o Ctrl+C, "c\\r" é c e Enter) e espera o programa terminar.
Imprime o código de saída, os segundos entre as teclas e o fim, e a tela.
Uso: console-windows.py PROGRAMA.exe TEXTO TECLAS ARGUMENTOS...
"""
import os
import pty
import select
import sys
import termios
import time


def main():
    programa, texto, teclas = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
    teclas = teclas.encode().decode("unicode_escape").encode()
    pid, fd = pty.fork()
    if pid == 0:
        # Enter chega como \r (sem a troca por \n); o Ctrl+C continua virando o sinal
        # que o Wine entrega ao programa como o Ctrl+C do console.
        modo = termios.tcgetattr(0)
        modo[0] &= ~termios.ICRNL
        termios.tcsetattr(0, termios.TCSANOW, modo)
        os.execvp("wine", ["wine", programa] + sys.argv[4:])
    tela, digitado, fim = b"", None, time.time() + 120
    estado = None
    while time.time() < fim:
        pronto, _, _ = select.select([fd], [], [], 0.05)
        if pronto:
            try:
                dados = os.read(fd, 4096)
            except OSError:
                dados = b""
            tela += dados
        if digitado is None and texto in tela:
            os.write(fd, teclas)
            digitado = time.time()
        p, estado = os.waitpid(pid, os.WNOHANG)
        if p:
            break
    else:
        os.kill(pid, 9)
        _, estado = os.waitpid(pid, 0)
    segundos = time.time() - digitado if digitado else -1
    print("codigo %d segundos %.2f" % (os.waitstatus_to_exitcode(estado), segundos))
    print(tela.decode("utf-8", "replace"))


main()
