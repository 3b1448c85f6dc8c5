#!/usr/bin/env python3
"""Writes the inputs of the fuzz harnesses: in fuzz/corpus/<harness>/ the seeds, small valid
inputs of each reader that fuzzing starts from; in fuzz/hostile/<harness>/ the inputs that
once cost a reader far more time or memory than their size, or crashed it, which the replay
test keeps passing (too slow, as they were, for fuzzing to start from). Run from anywhere; it
rewrites the files of the names below and leaves the others alone (the .xls seeds, written by
platform/xls's XlsWorkbook, and the findings of fuzzing runs). The hostile .xls inputs are
made from the seeds here."""

import io
import pathlib
import struct
import zipfile

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
HOSTILE = pathlib.Path(__file__).resolve().parent / "hostile"


def write(harness, name, data, root=CORPUS):
    if isinstance(data, str):
        data = data.encode("utf-8")
    folder = root / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def hostile(harness, name, data):
    write(harness, name, data, HOSTILE)


# ---- RTF

write("rtf", "paragraphs.rtf",
      r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fcharset204 Courier;}}"
      r"{\colortbl ;\red255\green0\blue0;}\pard\qc\b T\'edtulo\b0\par"
      r"\pard\li720\fi-360 {\i it\'e1lico} {\cf1 vermelho} \ul sub\ulnone linhado\line"
      r" \f1\'c0\'c1 \u937?mega\tab fim\page\v oculto\v0\par}")
write("rtf", "table.rtf",
      r"{\rtf1 \trowd\trleft0\cellx2000\cellx4000 a\cell b\cell\row"
      r"\trowd\cellx2000\cellx4000 c\cell d\cell\row\pard depois\par}")
write("rtf", "nested-table.rtf",
      r"{\rtf1 \intbl fora\cell \intbl\itap2 dentro\nestcell dentro 2\nestcell"
      r"{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par}\cell\row}")
write("rtf", "lists.rtf",
      r"{\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0}{\listlevel\levelnfc23}"
      r"\listid7}}{\*\listoverridetable{\listoverride\listid7\ls1}}"
      r"\pard\ls1\ilvl0 um\par\pard\ls1\ilvl1 dois\par{\*\pn\pnlvlblt}velho\par}")
write("rtf", "pictures.rtf",
      r"{\rtf1 {\pict\pngblip\picw1\pich1\picwgoal300\pichgoal300 "
      "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
      "1f15c4890000000d49444154789c6360f8cfc0f01f0005000201"
      "f3b5e1c10000000049454e44ae426082}"
      r"{\pict\wmetafile8\picw2540\pich2540 0102030405}}")

# A first row of 700 cells and 700 rows of one cell: padded to the widest row, 9.8 kB took
# 11 s to read and 337 MB.
n = 700
hostile("rtf", "ragged-table.rtf",
        "{\\rtf1 " + "\\cell" * n + "\\row" + "\\cell\\row" * n + "}")
m = 300  # nested rows take more bytes each
hostile("rtf", "ragged-nested-table.rtf",
        "{\\rtf1 \\intbl " + "\\itap2\\nestcell" * m + "{\\*\\nesttableprops\\nestrow}"
        + "\\itap2\\nestcell{\\*\\nesttableprops\\nestrow}" * m + "\\itap1\\cell\\row}")
# Ten metafiles shown at 4000 x 4000: 468 bytes took 643 MB of placeholders.
hostile("rtf", "metafile-placeholders.rtf",
        "{\\rtf1 " + "{\\pict\\emfblip\\picwgoal60000\\pichgoal60000 01}" * 10 + "}")

# ---- MQTT: the first byte is the slice size the stream arrives in (0: all at once)


def remaining(length):
    out = bytearray()
    while True:
        byte = length % 128
        length //= 128
        out.append(byte | (0x80 if length else 0))
        if not length:
            return bytes(out)


def publish(topic, payload, qos=0, packet_id=1):
    body = struct.pack(">H", len(topic)) + topic + (struct.pack(">H", packet_id) if qos else b"") + payload
    return bytes([0x30 | (qos << 1)]) + remaining(len(body)) + body


session = (b"\x20\x02\x00\x00" + publish(b"/MSG/A/B", b"1|ID|A|B||0|T|A||||||oi")
           + publish(b"t", b"x" * 50, qos=1, packet_id=7) + b"\x40\x02\x00\x07"
           + b"\x90\x04\x00\x01\x00\x80" + b"\xb0\x02\x00\x02" + b"\xd0\x00")
write("mqtt_decoder", "session-whole", b"\x00" + session)
write("mqtt_decoder", "session-in-slices-of-3", b"\x03" + session)
write("mqtt_decoder", "publish-past-the-limit", b"\x10" + publish(b"big", b"y" * 3000) + b"\xd0\x00")
write("mqtt_decoder", "bad-remaining-length", b"\x00\x30\xff\xff\xff\xff\x7f")

# ---- Message records, transport text, JSON, Base64

write("messages", "message", "1|0A1B2C3D4E5F6G7|ROUTER1|CLIENTE|ctl|1|CMD|versao|p1|p2|p3|p4|p5|"
                             "corpo com | barras")
write("messages", "description", "Grupo|Sub|Nome|Inst|ID1|1.0|Descr|Props|Dom|Met|Ev|R1|5|"
                                 "45000.5|1|1|0")
transport = ('{"datasets":[{"name":"Rotas","columns":[{"name":"ROTA","type":"string","size":1024},'
             '{"name":"N","type":"integer","size":0},{"name":"V","type":"float","size":0},'
             '{"name":"B","type":"boolean","size":0},{"name":"D","type":"datetime","size":0}],'
             '"rows":[["a|b",1,1.5,true,"2024-01-02T03:04:05.006"],[null,null,null,null,null]]}]}')
encoded = __import__("base64").b64encode(transport.encode()).decode()
write("messages", "transport", "\r\n".join(encoded[i:i + 76] for i in range(0, len(encoded), 76)))
write("messages", "json-array", '["1, 2, 3", 3, "arquivo.txt"]')

# ---- INI

write("ini", "settings.ini", "\ufeff[Mensageria]\r\nHost = 127.0.0.1\r\nPorta=0x75B\r\n; comentário\r\n"
                             "Ativo=true\r\n[mensageria]\r\nHost=ignorado\r\n\r\n[Outra]\r\nchave==valor=\r\n")
write("ini", "no-sections.ini", "a=1\nlinha sem igual\n[\n]=\n")
# After a zero byte, the "key=value" written (and after another, its section). A key that
# began with a byte-order mark was written as a line a fresh reader took the mark off: the
# value was not read back, and "\ufeff[Outra" wrote a new section "Outra=1".
write("ini", "written-key", "[S]\r\nk=1\r\n\0nova = valor\0s")
# A section given with blanks around it, as a caller may: it was written, and read back
# only by its trimmed name.
write("ini", "section-with-blanks", "[S]\r\nk=1\x12\n\0n=1\x12\n\0nova = val=1\r\n")
hostile("ini", "bom-key", "\0\r\ufeff=...")
hostile("ini", "bom-bracket-key", "[S]\na=1\n\0\ufeff[Outra=1")

# ---- Filter and aggregate expressions (fields: CODIGO GRANDE NOME SALDO VALOR NASC QUANDO
# ATIVO OBS)

for i, text in enumerate([
        "SALDO > 5 AND NOME LIKE 'A%'",
        "CODIGO IN (1, 2, 3) OR NOT ATIVO",
        "YEAR(NASC) = 1985 AND MONTH(QUANDO) <> DAY(NASC)",
        "UPPER(TRIM(NOME)) = 'ANA*' OR SUBSTRING(OBS, 2, 3) = 'inh'",
        "[NOME] = 'It''s' or \"OBS\" is not null",
        "SUM(SALDO) / COUNT(*) + MAX(VALOR) - MIN(GRANDE)",
        "AVG(CODIGO * 2.5) >= 0",
        "OBS NOT LIKE '%%_%' AND QUANDO > '01/01/2000'",
]):
    write("expression", "valid-%d" % i, text)
for name, text in [
        ("overflow-add", "9223372036854775807 + 1"),
        ("overflow-negate", "-(-9223372036854775807 - 1)"),
        ("overflow-multiply", "CODIGO * 3037000500 * 3037000500"),
        ("substring-start", "SUBSTRING('abc', 1e300)"),
        ("substring-length", "SUBSTRING('abc', 1, 1e10)"),
        ("substring-least-int", "SUBSTRING('abc', -2147483648)"),
        ("year", "YEAR(1e300)"),
        # 12,000 nested parentheses (24 kB) and a chain of 20,000 terms overflowed the stack.
        ("nesting", "(" * 12000 + "1" + ")" * 12000),
        ("chain", "CODIGO" + "+1" * 19999),
        # Each "+" of a text copied the text built so far: 166,000 terms took 416 ms a record.
        ("text-chain", "NOME" + " + 'a'" * 20000),
]:
    hostile("expression", name, text)

# ---- HTML of e-mails: the first byte is the width lines are wrapped to

write("html_to_text", "mail.html", "\x48<html><head><title>Aviso</title><style>p{}</style></head><body>"
                                   "<p>Ol&aacute;,</p><p>segue o <b>relat&oacute;rio</b>:</p>"
                                   "<table><tr><td>1</td><td>2</td></tr></table><!-- fim --><br>"
                                   "&#8364; 10,00 &amp; mais<script>x<y</script></body></html>")
# <script> repeated, never closed: 192 kB took 3.5 s.
hostile("html_to_text", "scripts.html", "\x48" + "<script>" * 24000)

# ---- .xlsx: a workbook (zip) as it stands, or a worksheet's XML and after a zero byte the
# shared strings' XML

SHEET = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
         'spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>')
write("xlsx", "sheet.xml",
      SHEET % ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
               '<row r="3"><c r="A3"><v>1</v></c><c r="B3" t="inlineStr"><is><t>Ana</t></is></c>'
               '<c r="C3"><v>45000.25</v></c><c r="D3" t="b"><v>1</v></c><c r="E3" t="str"><v>f</v></c>'
               '<c r="AA3" t="e"><v>#N/A</v></c></row>')
      + "\0<sst><si><t>CODIGO</t></si><si><r><t>NO</t></r><r><t>ME</t></r><rPh><t>x</t></rPh></si></sst>")


def workbook(sheet_rows, shared_strings=None):
    parts = {
        "xl/workbook.xml": '<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/'
                           '2006/relationships"><sheets><sheet name="Plan1" sheetId="1" '
                           'r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<Relationships><Relationship Id="rId1" '
                                      'Target="worksheets/sheet1.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": SHEET % sheet_rows,
    }
    if shared_strings is not None:
        parts["xl/sharedStrings.xml"] = shared_strings
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as package:
        for name, text in parts.items():
            # A fixed date, so that the same parts give the same bytes.
            entry = zipfile.ZipInfo(name, date_time=(2025, 1, 1, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(entry, text)
    return out.getvalue()


# 100 empty rows, each a sheet's height below the one before: 1 kB gave 104,857,500 rows.
hostile("xlsx", "far-rows.xlsx",
        workbook("".join('<row r="%d"/>' % (i * 1048575) for i in range(1, 101))))
# Empty cells in the column after the last: each row padded to 18,277 cells, 6 GB and more.
hostile("xlsx", "far-columns.xlsx", workbook('<row><c r="ZZZ1"/></row>' * 10000))
# A filled cell after 99 empty ones in each of 41,529 rows: 4,194,429 cells from 4 kB, once
# read whole (each filled cell could bring 8 empty ones, beyond 4,194,304); now refused at
# the import's limit of cells.
hostile("xlsx", "cells-past-the-limit.xlsx", workbook('<row><c r="CV1"><v>1</v></c></row>' * 41529))
# A text of a megabyte shown by 100,000 cells: each cell took a copy of its own, 200 GB from
# a few kilobytes.
hostile("xlsx", "one-text-many-cells.xlsx",
        workbook(('<row>' + '<c t="s"><v>0</v></c>' * 1000 + '</row>') * 100,
                 "<sst><si><t>" + "x" * 1000000 + "</t></si></sst>"))

# ---- .xls


def patched_record(data, record, body, replacement):
    at = data.find(body, 4)
    while at >= 0:
        if struct.unpack_from("<H", data, at - 4)[0] == record:
            return data[:at] + replacement + data[at + len(replacement):]
        at = data.find(body, at + 1)
    raise SystemExit("record %#x not found" % record)


three = (CORPUS / "xls" / "tres-textos.xls").read_bytes()
# A shared-string table claiming 536 million strings: gigabytes asked for at once.
hostile("xls", "string-count.xls",
        patched_record(three, 0x00FC, struct.pack("<II", 3, 3), struct.pack("<II", 0x20000000, 0x20000000)))
# A sheet claiming two billion rows.
hostile("xls", "row-count.xls",
        patched_record(three, 0x0200, struct.pack("<II", 0, 3), struct.pack("<II", 0, 0x7FFFFFFF)))
