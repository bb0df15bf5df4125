// null backend
