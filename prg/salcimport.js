// Runs when a file is imported into a customer order. `text` holds the whole file; leave in it one line per item, as
// "goods code or barcode,quantity,price". To read a customer's own format, copy this file into the working folder's
// prg/ and rearrange the lines, for example:
//
//   text = text.split("\n").slice(1).map(line => line.split(";").slice(0, 3).join(",")).join("\n");

text = text.replace(/"/g, "");
