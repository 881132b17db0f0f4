/*
  Fiscora picture database: one picture per product, kept apart from the main
  database. PRODUTO is the product's COD in the main database; IMG1 holds the
  picture file's bytes as they were read. Rows get their ID from the
  generator, so they can be changed and removed by it.
*/

CREATE TABLE TBPRODUTOS (
  ID      INTEGER NOT NULL,
  PRODUTO VARCHAR(8),
  IMG1    BLOB SUB_TYPE 0,
  IMG2    BLOB SUB_TYPE 0,
  IMG3    BLOB SUB_TYPE 0,
  CONSTRAINT PK_TBPRODUTOS PRIMARY KEY (ID),
  CONSTRAINT UQ_TBPRODUTOS_PRODUTO UNIQUE (PRODUTO)
);

CREATE SEQUENCE GEN_TBPRODUTOS_ID;

SET TERM ^ ;

CREATE TRIGGER TBPRODUTOS_BI FOR TBPRODUTOS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR GEN_TBPRODUTOS_ID;
END^

SET TERM ; ^

COMMIT;
